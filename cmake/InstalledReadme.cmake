# The README as installed: the checkout's, less the sections that speak
# of the checkout itself (its scripts, its docs/ directory), which an
# installed tree does not hold.
#   cmake -DIN=README.md -DOUT=<file> -P InstalledReadme.cmake

cmake_policy(VERSION 3.25)
set(checkout_only "Quick start" "Where the rest is")
file(READ ${IN} rest)
set(kept "")
# Section by section, each from its "## " heading to the next.
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "\n## " at)
  if(at EQUAL -1)
    set(section "${rest}")
    set(rest "")
  else()
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${rest}" 0 ${at} section)
    string(SUBSTRING "${rest}" ${at} -1 rest)
  endif()
  string(REGEX MATCH "^## ([^\n]*)" heading "${section}")
  if(NOT heading OR NOT CMAKE_MATCH_1 IN_LIST checkout_only)
    string(APPEND kept "${section}")
  endif()
endwhile()
if(kept MATCHES "(scripts|docs|data)/")
  message(FATAL_ERROR "${IN}: the installed README would name ${CMAKE_MATCH_0}, which is not installed")
endif()
file(WRITE ${OUT} "${kept}")
