# vlma1_embed_text(OUTPUT SYMBOL HEADER FILES...) writes OUTPUT, a C++ source
# defining vlma1::tools::SYMBOL, a std::array of EmbeddedFile (HEADER) that
# holds each file's name and text as it stands. It runs at configure time;
# an edit to any of the files configures again.
function(vlma1_embed_text output symbol header)
  set(entries "")
  foreach(file IN LISTS ARGN)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    get_filename_component(name ${file} NAME)
    file(READ ${file} text)
    if(text MATCHES "\\)vlma1text\"")
      message(FATAL_ERROR "${file}: holds the text that would end its embedding")
    endif()
    string(APPEND entries "    EmbeddedFile{\"${name}\", R\"vlma1text(${text})vlma1text\"},\n")
  endforeach()
  list(LENGTH ARGN count)
  vlma1_write_if_changed(${output}
    "// Made from the files it names at configure time; edit those, not this file.\n#include \"${header}\"\n\nnamespace vlma1::tools {\n\nconst std::array<EmbeddedFile, ${count}> ${symbol} = {{\n${entries}}};\n\n}  // namespace vlma1::tools\n")
endfunction()
