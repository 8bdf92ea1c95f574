# Each reading command opens the file it is given by that name once at
# most, so that what it judges of the file is what it reads:
#   cmake -DTOOL=... -DSTRACE=... -DWORK_DIR=... -P CountOpensByName.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(records ${WORK_DIR}/history)
execute_process(COMMAND ${TOOL} make -o ${records}
  INPUT_FILE ${CMAKE_CURRENT_LIST_DIR}/../../data/history.jsonl
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not make ${records}")
endif()
foreach(command list check sessions)
  set(log ${WORK_DIR}/${command}.trace)
  execute_process(COMMAND ${STRACE} -f -qq -e trace=open,openat -o ${log}
      ${TOOL} ${command} ${records}
    OUTPUT_QUIET ERROR_QUIET)
  file(STRINGS ${log} opens REGEX "\"${records}\"")
  list(LENGTH opens n)
  if(n GREATER 1)
    list(JOIN opens "\n" shown)
    message(FATAL_ERROR "${command} opened the file by its name ${n} times:\n${shown}")
  endif()
  if(n EQUAL 0)
    message(FATAL_ERROR "${command}: no open of ${records} in the trace")
  endif()
endforeach()
message(STATUS "list, check and sessions each open the file by its name once")
