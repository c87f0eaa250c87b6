# Run by cpack on the staged tree before it becomes the Debian package: the man pages
# compressed, the changelog and the copyright file added, as Debian's policy asks.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/kelvo")

function(kelvo_gzip file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${file}")
  endif()
endfunction()

file(GLOB_RECURSE pages "${root}/share/man/*")
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    kelvo_gzip("${page}")
  endif()
endforeach()

file(COPY "${CPACK_KELVO_DEBIAN_DIR}/copyright" DESTINATION "${doc}")
file(COPY "${CPACK_KELVO_DEBIAN_DIR}/changelog" DESTINATION "${doc}")
kelvo_gzip("${doc}/changelog")
