# Puts the page, its glue and the issue's data files in the web folder, and
# writes issue/files.json: the name and size of each data file, which the page
# loads (with a progress bar) before the program starts.
file(MAKE_DIRECTORY ${OUT}/issue ${OUT}/licences)
foreach(page_file IN LISTS PAGE_FILES)
  file(COPY ${SOURCE}/${page_file} DESTINATION ${OUT})
endforeach()
file(COPY ${LIBXMP_LICENCE} DESTINATION ${OUT}/licences)
file(RENAME ${OUT}/licences/COPYING.LIB ${OUT}/licences/libxmp-LGPL-2.1.txt)

file(GLOB stale ${OUT}/issue/*)
if(stale)
  file(REMOVE ${stale})
endif()
file(GLOB issue_files RELATIVE ${ISSUE} ${ISSUE}/*.DAT ${ISSUE}/*.BGI)
list(SORT issue_files)
set(entries "")
foreach(name IN LISTS issue_files)
  file(COPY ${ISSUE}/${name} DESTINATION ${OUT}/issue)
  file(SIZE ${ISSUE}/${name} size)
  list(APPEND entries "{\"name\": \"${name}\", \"size\": ${size}}")
endforeach()
list(JOIN entries ",\n  " joined)
file(WRITE ${OUT}/issue/files.json "[\n  ${joined}\n]\n")
