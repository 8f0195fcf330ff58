# The issue file of a content folder (CONTENT/issue.txt): the page's title and
# the package's name. vlma1-build reads the same file and refuses a bad one
# with its line (tools/issue_file.h); here a bad one stops the configure step
# with the same rules, since a title or a package name cannot be left out.
#
# vlma1_read_issue_file(CONTENT) sets VLMA1_ISSUE_NAME, VLMA1_ISSUE_NUMBER,
# VLMA1_ISSUE_DATE, VLMA1_ISSUE_PACKAGE and VLMA1_ISSUE_TITLE ("NAME #NUMBER").
function(vlma1_read_issue_file content)
  set(file ${content}/issue.txt)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file}: no such file; an issue file names the issue in three lines, Name:, Number: and Date: "
                        "(vlma1-build --new writes one to start from)")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines ENCODING UTF-8)
  foreach(key Name Number Date Package)
    set(value_${key} "")
  endforeach()
  foreach(line IN LISTS lines)
    if(line MATCHES "^(Name|Number|Date|Package):[ ]*(.*[^ ])?[ ]*$")
      set(value_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  foreach(key Name Number Date)
    if(value_${key} STREQUAL "")
      message(FATAL_ERROR "${file}: no \"${key}:\" line, or an empty one")
    endif()
  endforeach()
  if(NOT value_Number MATCHES "^[0-9][0-9]?[0-9]?$" OR value_Number EQUAL 0)
    message(FATAL_ERROR "${file}: the number \"${value_Number}\" is not a whole number from 1 to 999")
  endif()
  math(EXPR number "${value_Number}")
  set(package "${value_Package}")
  if(package STREQUAL "")
    string(TOLOWER "${value_Name} ${number}" package)
    string(REGEX REPLACE "[^a-z0-9]+" "-" package "${package}")
    string(REGEX REPLACE "^-+|-+$" "" package "${package}")
  endif()
  if(NOT package MATCHES "^[a-z0-9][a-z0-9+.-]+$")
    message(FATAL_ERROR "${file}: \"${package}\" is not a package name; give a \"Package:\" line of lower-case letters, digits, '+', '-' and '.'")
  endif()
  set(VLMA1_ISSUE_NAME "${value_Name}" PARENT_SCOPE)
  set(VLMA1_ISSUE_NUMBER "${number}" PARENT_SCOPE)
  set(VLMA1_ISSUE_DATE "${value_Date}" PARENT_SCOPE)
  set(VLMA1_ISSUE_PACKAGE "${package}" PARENT_SCOPE)
  set(VLMA1_ISSUE_TITLE "${value_Name} #${number}" PARENT_SCOPE)
endfunction()

# Writes CONTENT to PATH only when it differs from what PATH holds, so that
# what is made from the file is remade only when the issue file changed.
function(vlma1_write_if_changed path content)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path} "${content}")
endfunction()
