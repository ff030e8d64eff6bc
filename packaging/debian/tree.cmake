# Run by CPack on the staged tree, before it is packed: what Debian's policy asks of the
# documentation that a plain install leaves as it is.
cmake_policy(SET CMP0007 NEW) # keep the licence's blank lines in the list
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY ${usr}/bin)
  # Component-wise staging puts the tree one folder down.
  file(GLOB usr LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*${CPACK_PACKAGING_INSTALL_PREFIX})
endif()
set(doc ${usr}/share/doc/${CPACK_PACKAGE_NAME})
set(source ${CPACK_SUMVERA_SOURCE_DIR})

# gzip -9n: the best compression, no name or time stamp, so the package is reproducible.
function(compress file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
  file(CHMOD ${file}.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

compress(${usr}/share/man/man1/sumvera.1)

# The licence in the machine-readable copyright format: its text indented, blank lines as " .".
file(STRINGS ${source}/LICENSE licence ENCODING UTF-8)
list(POP_FRONT licence title)
set(notice "")
set(holders "")
foreach(line IN LISTS licence)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(holders ${CMAKE_MATCH_1})
  elseif(line STREQUAL "")
    string(APPEND notice " .\n")
  else()
    string(APPEND notice " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "^( \\.\n)+" "" notice "${notice}")
file(REMOVE ${doc}/LICENSE)
file(WRITE ${doc}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: Sumvera\n"
     "\n"
     "Files: *\n"
     "Copyright: ${holders}\n"
     "License: Expat\n"
     "${notice}")
file(CHMOD ${doc}/copyright PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(COPY_FILE ${CMAKE_CURRENT_LIST_DIR}/changelog ${doc}/changelog)
compress(${doc}/changelog)
