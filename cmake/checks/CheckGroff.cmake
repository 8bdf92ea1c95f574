# A manual page renders under groff, as well as under mandoc, with no
# warning: groff is what man(1) runs on most systems.
#   cmake -DGROFF=<groff> -DPAGE=<page> -P CheckGroff.cmake
execute_process(COMMAND ${GROFF} -mandoc -Tutf8 -ww -z -b ${PAGE}
  RESULT_VARIABLE status ERROR_VARIABLE said)
if(NOT status EQUAL 0 OR NOT said STREQUAL "")
  message(FATAL_ERROR "groff warns of ${PAGE}:\n${said}")
endif()
