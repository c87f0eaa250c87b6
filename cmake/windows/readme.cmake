# Writes README.txt and LICENSE.txt into KELVO_README_DIR at install time: the template
# with the version and the help of the built kelvo.exe and kelvo-view.exe filled in, and
# the licence, both with CR LF line ends.
function(kelvo_help variable program)
  execute_process(COMMAND ${KELVO_WINE_RUN} "${program}" --help OUTPUT_VARIABLE help
    RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT help MATCHES "^[Uu]sage: kelvo")
    message(FATAL_ERROR "README.txt takes the help of ${program}, which needs wine to run "
      "here (${KELVO_WINE_RUN} gave ${failed})")
  endif()
  string(REGEX REPLACE "[\r\n]+$" "" help "${help}")
  set(${variable} "${help}" PARENT_SCOPE)
endfunction()

kelvo_help(KELVO_HELP "${KELVO_PROGRAM}")
kelvo_help(KELVO_VIEW_HELP "${KELVO_VIEW_PROGRAM}")
file(READ "${KELVO_README_TEMPLATE}" text)
string(CONFIGURE "${text}" text @ONLY)
file(READ "${KELVO_LICENSE}" license)

function(kelvo_write_crlf name text)
  string(REPLACE "\r" "" text "${text}")
  string(REGEX REPLACE "[ \n]+$" "" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${KELVO_README_DIR}/${name}" "${text}\r\n")
endfunction()

kelvo_write_crlf(README.txt "${text}")
kelvo_write_crlf(LICENSE.txt "${license}")
