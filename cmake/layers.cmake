# The program's layers, each a static library that links only the layers
# below it:
#
#   platform (with its backends) -> console -> art (ansi and picture, which
#   call each other) -> screens -> reader -> shell -> the programs
#
# A layer sees the headers of its own folders and of the layers it links, and
# no others: its include root (build/layers/NAME) holds a link to each of its
# folders and nothing else, so an include that runs upward does not compile.
# The native build and the web edition's tree make the same layers; only the
# platform's sources (which backends, which audio and snapshot files) differ.

# vlma1_layer(NAME FOLDERS dir... SOURCES file... LINKS target...)
# FOLDERS are relative to the source tree; each is included by its last part
# ("src/platform" as "platform/...").
function(vlma1_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "FOLDERS;SOURCES;LINKS")
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS LAYER_FOLDERS)
    get_filename_component(part ${folder} NAME)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${part} SYMBOLIC)
  endforeach()
  add_library(vlma1_${name} STATIC ${LAYER_SOURCES})
  target_include_directories(vlma1_${name} PUBLIC ${root})
  target_compile_options(vlma1_${name} PRIVATE ${VLMA1_WARNINGS})
  target_link_libraries(vlma1_${name} PUBLIC ${LAYER_LINKS})
endfunction()

# vlma1_program_layers(PLATFORM_SOURCES file... SCREEN_DATA file LABELS file)
# makes the six layers of the reader. The built-in screens' data and the
# menu labels are generated from the issue's sources.
function(vlma1_program_layers)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "SCREEN_DATA;LABELS" "PLATFORM_SOURCES")
  set(src ${CMAKE_SOURCE_DIR}/src)
  file(GLOB console CONFIGURE_DEPENDS ${src}/console/*.cpp)
  file(GLOB art CONFIGURE_DEPENDS ${src}/ansi/*.cpp ${src}/picture/*.cpp)
  file(GLOB screens CONFIGURE_DEPENDS ${src}/screens/*.cpp)
  file(GLOB reader CONFIGURE_DEPENDS ${src}/reader/*.cpp)
  file(GLOB shell CONFIGURE_DEPENDS ${src}/shell/*.cpp)
  vlma1_layer(platform FOLDERS src/platform SOURCES ${ARG_PLATFORM_SOURCES})
  vlma1_layer(console FOLDERS src/console SOURCES ${console} LINKS vlma1_platform)
  vlma1_layer(art FOLDERS src/ansi src/picture SOURCES ${art} LINKS vlma1_console)
  vlma1_layer(screens FOLDERS src/screens SOURCES ${screens} ${ARG_SCREEN_DATA} LINKS vlma1_art)
  vlma1_layer(reader FOLDERS src/reader SOURCES ${reader} LINKS vlma1_screens)
  vlma1_layer(shell FOLDERS src/shell SOURCES ${shell} ${ARG_LABELS} LINKS vlma1_reader)
endfunction()
