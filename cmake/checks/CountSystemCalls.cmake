# Counts the system calls that one walk of a record file adds to the
# walking program's own start-up, and checks them against the stream
# design: one open, at most two status queries (the reader's and the
# stream library's when it sizes its buffer), one read per 4096-byte
# buffer plus the one that meets the end, one close, no seek.
#   cmake -DWALK=walk_once -DMAKE_FILE=bench_make_file -DWORK_DIR=...
#         [-DSTRACE=strace | -DEMULATOR="qemu-ppc -L sysroot"]
#         -P CountSystemCalls.cmake
# On the host the tracer is strace; under qemu-user it is -strace.
cmake_policy(VERSION 3.25)
set(records 1000)
set(buffer 4096)
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(file ${WORK_DIR}/records)
execute_process(COMMAND ${emulator} ${MAKE_FILE} ${records} ${file}
  COMMAND_ERROR_IS_FATAL ANY)

function(trace mode)
  set(log ${WORK_DIR}/${mode}.log)
  if(emulator)
    execute_process(COMMAND ${emulator} -strace ${WALK} ${mode} ${file}
      OUTPUT_QUIET ERROR_FILE ${log} RESULT_VARIABLE rc)
  else()
    execute_process(COMMAND ${STRACE} -o ${log} ${WALK} ${mode} ${file}
      OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 AND err MATCHES "[Pp][Tt][Rr][Aa][Cc][Ee]|Operation not permitted")
      message(STATUS "SKIP: strace cannot trace here: ${err}")
      set(skipped ON PARENT_SCOPE)
      return()
    endif()
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "walk_once ${mode} failed (${rc})")
  endif()
  # One call a line, "name(" after qemu's process number.
  file(STRINGS ${log} calls REGEX "^([0-9]+ )?[a-z0-9_]+\\(")
  foreach(kind open status read close seek)
    set(${kind} 0)
  endforeach()
  foreach(call IN LISTS calls)
    string(REGEX REPLACE "^([0-9]+ )?([a-z0-9_]+)\\(.*" "\\2" name "${call}")
    if(name MATCHES "^open(at)?$")
      math(EXPR open "${open} + 1")
    elseif(name MATCHES "^(fstat(64)?|newfstatat|fstatat64|statx)$")
      math(EXPR status "${status} + 1")
    elseif(name STREQUAL "read")
      math(EXPR read "${read} + 1")
    elseif(name STREQUAL "close")
      math(EXPR close "${close} + 1")
    elseif(name MATCHES "^(lseek|_llseek)$")
      math(EXPR seek "${seek} + 1")
    endif()
  endforeach()
  foreach(kind open status read close seek)
    set(${mode}_${kind} ${${kind}} PARENT_SCOPE)
  endforeach()
endfunction()

trace(none)
if(skipped)
  return()
endif()
trace(unit)
set(report "")
foreach(kind open status read close seek)
  math(EXPR walk_${kind} "${unit_${kind}} - ${none_${kind}}")
  string(APPEND report " ${kind} ${walk_${kind}}")
endforeach()
message(STATUS "one walk of ${records} records:${report}")

math(EXPR buffers "(${records} * 40 + ${buffer} - 1) / ${buffer} + 1")
if(NOT walk_open EQUAL 1 OR walk_status GREATER 2 OR walk_status LESS 1
    OR NOT walk_read EQUAL buffers OR NOT walk_close EQUAL 1
    OR NOT walk_seek EQUAL 0)
  message(FATAL_ERROR "expected open 1, status 1 or 2, read ${buffers}, "
    "close 1, seek 0")
endif()
