# The directory the tests were given as TMPDIR: made empty before them
# (-DEMPTY=1), and found empty after them.
#   cmake -DDIR=... [-DEMPTY=1] -P CheckLeftNothing.cmake
if(EMPTY)
  file(REMOVE_RECURSE ${DIR})
  file(MAKE_DIRECTORY ${DIR})
  return()
endif()
file(GLOB left LIST_DIRECTORIES true RELATIVE ${DIR} ${DIR}/* ${DIR}/.*)
if(left)
  list(JOIN left "\n  " shown)
  message(FATAL_ERROR "the tests left in ${DIR}:\n  ${shown}")
endif()
message(STATUS "the tests left nothing in ${DIR}")
