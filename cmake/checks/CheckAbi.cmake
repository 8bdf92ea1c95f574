# Compares the binary interface of the built library with its baseline;
# any difference fails.
#   cmake -DLIBRARY=... -DBASELINE=... -DCURRENT=... -DSOURCE_DIR=...
#         -P CheckAbi.cmake
execute_process(COMMAND sh ${SOURCE_DIR}/scripts/abidw.sh ${LIBRARY}
  OUTPUT_FILE ${CURRENT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "abidw failed (${rc}) on ${LIBRARY}")
endif()
execute_process(COMMAND abidiff ${BASELINE} ${CURRENT}
  OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the binary interface differs from ${BASELINE} "
    "(abidiff ${rc}):\n${report}\n"
    "If the change is intended, run sh scripts/abi-baseline.sh and commit "
    "the new baseline with it.")
endif()
message(STATUS "binary interface matches ${BASELINE}")
