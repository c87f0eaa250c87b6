# Run by cpack on the staged tree before it becomes the Debian package: the programs
# stripped of the sections Debian's own packages leave out, the man pages compressed, the
# changelog and the copyright file added, as Debian's policy asks.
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

# cpack has stripped the symbols already; .comment (the compilers' names) and .note go too,
# as dh_strip does.
file(GLOB programs "${root}/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_KELVO_STRIP}" --remove-section=.comment
    --remove-section=.note --strip-unneeded "${program}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${CPACK_KELVO_STRIP} failed on ${program}")
  endif()
endforeach()

file(GLOB_RECURSE pages "${root}/share/man/*")
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    kelvo_gzip("${page}")
  endif()
endforeach()

file(COPY "${CPACK_KELVO_DEBIAN_DIR}/copyright" DESTINATION "${doc}")
file(COPY "${CPACK_KELVO_DEBIAN_DIR}/changelog" DESTINATION "${doc}")
kelvo_gzip("${doc}/changelog")
