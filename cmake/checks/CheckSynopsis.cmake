# The library page's SYNOPSIS, rendered, is the header and the four
# declarations and nothing else: text put there renders as fragments.
#   cmake -DMANDOC=... -DPAGE=.../getutent.3 -P CheckSynopsis.cmake
execute_process(COMMAND ${MANDOC} -Tascii ${PAGE}
  OUTPUT_VARIABLE text RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mandoc could not render ${PAGE}")
endif()
# Bold and underline are written with backspaces.
string(ASCII 8 backspace)
string(REGEX REPLACE ".${backspace}" "" text "${text}")
# A list would split the declarations at their semicolons.
string(REPLACE ";" "<semicolon>" text "${text}")
string(REGEX MATCH "\nSYNOPSIS\n(.*)\nDESCRIPTION\n" synopsis "${text}")
string(REGEX MATCHALL "[^\n]+" lines "${CMAKE_MATCH_1}")
set(shown "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  list(APPEND shown "${line}")
endforeach()
set(expected "#include <loginrec/utmp.h>" "struct utmp *"
  "getutent(void)<semicolon>" "void" "setutent(void)<semicolon>" "void"
  "endutent(void)<semicolon>" "int" "utmpname(const char *fname)<semicolon>")
if(NOT shown STREQUAL expected)
  list(JOIN shown "\n  " got)
  message(FATAL_ERROR "the SYNOPSIS of ${PAGE} renders as:\n  ${got}")
endif()
message(STATUS "the SYNOPSIS of ${PAGE} is the header and the four declarations")
