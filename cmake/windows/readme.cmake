# Writes README.txt and LICENSE.txt into KELVO_README_DIR at install time: the template
# with the version and the help of the built kelvo.exe filled in, and the licence, both
# with CR LF line ends.
execute_process(COMMAND ${KELVO_HELP_COMMAND} OUTPUT_VARIABLE KELVO_HELP
  RESULT_VARIABLE failed ERROR_QUIET)
if(failed OR NOT KELVO_HELP MATCHES "^Usage: kelvo")
  message(FATAL_ERROR "README.txt takes kelvo.exe's help, which needs wine to run here "
    "(${KELVO_HELP_COMMAND} gave ${failed})")
endif()
string(REGEX REPLACE "[\r\n]+$" "" KELVO_HELP "${KELVO_HELP}")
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
