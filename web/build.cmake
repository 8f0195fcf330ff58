# The web edition: the same program compiled to WebAssembly by emscripten
# (make web configures a tree of its own with emcmake). It takes from the
# native build tree (VLMA1_NATIVE_BUILD) what the native build generates with
# programs of its own: the built-in screens, the menu labels, the glyph table
# and the sample issue's data files; and libxmp built for WebAssembly from
# Debian's source (VLMA1_LIBXMP_WASM, scripts/build-libxmp-wasm). The page
# and everything it loads go to VLMA1_WEB_OUT (build/web).
set(VLMA1_NATIVE_BUILD "" CACHE PATH "The native build tree whose generated sources and issue the web edition uses")
set(VLMA1_LIBXMP_WASM "" CACHE PATH "libxmp built for WebAssembly (scripts/build-libxmp-wasm)")
set(VLMA1_WEB_OUT "" CACHE PATH "Where the page goes")
foreach(setting VLMA1_NATIVE_BUILD VLMA1_LIBXMP_WASM VLMA1_WEB_OUT)
  if(NOT ${setting})
    message(FATAL_ERROR "${setting} must be set: build the web edition with make web")
  endif()
endforeach()

# The same layers as the native program (cmake/layers.cmake), with the
# platform the page needs: no PNG files, no SDL, no window or terminal, and
# snapshots and sound handed to the page.
file(GLOB VLMA1_WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(REMOVE_ITEM VLMA1_WEB_PLATFORM_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/png_writer.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/snapshot_files.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/host_audio_sdl.cpp)
list(APPEND VLMA1_WEB_PLATFORM_SOURCES
  src/platform/backends/headless.cpp src/platform/backends/key_script.cpp src/platform/backends/frame_source.cpp
  src/platform/backends/pc_keys.cpp src/platform/backends/web.cpp src/platform/backends/web_audio.cpp
  src/platform/backends/web_snapshot.cpp
  ${VLMA1_NATIVE_BUILD}/generated/vga_glyphs.cpp ${VLMA1_NATIVE_BUILD}/generated/issue_title.cpp)
add_compile_options(-fexceptions)
include(cmake/layers.cmake)
vlma1_program_layers(PLATFORM_SOURCES ${VLMA1_WEB_PLATFORM_SOURCES}
  SCREEN_DATA ${VLMA1_NATIVE_BUILD}/generated/screen_data.cpp
  LABELS ${VLMA1_NATIVE_BUILD}/generated/menu_labels.cpp)
target_include_directories(vlma1_platform PRIVATE ${VLMA1_LIBXMP_WASM}/include)
target_link_libraries(vlma1_platform PRIVATE ${VLMA1_LIBXMP_WASM}/lib/libxmp.a)

add_executable(vlma1-web src/main.cpp)
set_target_properties(vlma1-web PROPERTIES OUTPUT_NAME vlma1 SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${VLMA1_WEB_OUT})
target_compile_options(vlma1-web PRIVATE ${VLMA1_WARNINGS})
target_link_libraries(vlma1-web PRIVATE vlma1_shell)
# Asyncify lets a wait inside the program give control back to the browser;
# the program is started by the page (vlma1_read) and may be started again
# in a new instance (MODULARIZE) for "Read again".
target_link_options(vlma1-web PRIVATE
  -fexceptions -O2
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE -sEXPORT_NAME=createVlma1 -sENVIRONMENT=web
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sALLOW_MEMORY_GROWTH
  -sEXPORTED_FUNCTIONS=_vlma1_read,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,ENV,UTF8ToString,stringToUTF8)

# The page, its glue and the issue's data files beside the program.
set(VLMA1_WEB_PAGE_FILES web/index.html web/vlma1-page.js web/vlma1-audio.js web/vlma1.css)
set(VLMA1_WEB_STAMP ${CMAKE_BINARY_DIR}/web-page.stamp)
file(GLOB VLMA1_NATIVE_ISSUE_FILES ${VLMA1_NATIVE_BUILD}/issue/*.DAT ${VLMA1_NATIVE_BUILD}/issue/*.BGI)
add_custom_command(
  OUTPUT ${VLMA1_WEB_STAMP}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DISSUE=${VLMA1_NATIVE_BUILD}/issue -DOUT=${VLMA1_WEB_OUT}
          "-DPAGE_FILES=${VLMA1_WEB_PAGE_FILES}" -DLIBXMP_LICENCE=${VLMA1_LIBXMP_WASM}/COPYING.LIB
          -DTITLE_FILE=${VLMA1_NATIVE_BUILD}/generated/issue_title.txt
          -P ${CMAKE_SOURCE_DIR}/web/stage.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${VLMA1_WEB_STAMP}
  DEPENDS ${VLMA1_WEB_PAGE_FILES} ${CMAKE_SOURCE_DIR}/web/stage.cmake ${VLMA1_NATIVE_BUILD}/generated/issue_title.txt ${VLMA1_NATIVE_ISSUE_FILES} ${VLMA1_NATIVE_BUILD}/issue/.built
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Staging the page and the issue in ${VLMA1_WEB_OUT}"
  VERBATIM)
add_custom_target(vlma1-web-page ALL DEPENDS ${VLMA1_WEB_STAMP})
