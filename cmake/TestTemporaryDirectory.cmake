# Every test runs with TMPDIR set to a directory of the build's own,
# emptied before the first test and checked after the last: a run of the
# suite leaves nothing behind in a temporary directory.
set(LOGINREC_TEST_TMPDIR ${PROJECT_BINARY_DIR}/test-tmp)
# For gtest_discover_tests(... PROPERTIES ...) and set_tests_properties.
set(LOGINREC_TEST_PROPERTIES
  ENVIRONMENT "TMPDIR=${LOGINREC_TEST_TMPDIR}" FIXTURES_REQUIRED test_tmpdir)

if(BUILD_TESTING)
  add_test(NAME test_tmpdir_emptied
    COMMAND ${CMAKE_COMMAND} -DDIR=${LOGINREC_TEST_TMPDIR} -DEMPTY=1
      -P ${PROJECT_SOURCE_DIR}/cmake/checks/CheckLeftNothing.cmake)
  add_test(NAME test_tmpdir_left_empty
    COMMAND ${CMAKE_COMMAND} -DDIR=${LOGINREC_TEST_TMPDIR}
      -P ${PROJECT_SOURCE_DIR}/cmake/checks/CheckLeftNothing.cmake)
  set_tests_properties(test_tmpdir_emptied PROPERTIES FIXTURES_SETUP test_tmpdir)
  set_tests_properties(test_tmpdir_left_empty PROPERTIES FIXTURES_CLEANUP test_tmpdir)
endif()

# The tests added so far in the calling directory take the properties;
# each directory with tests calls it last.
function(loginrec_tests_use_temporary_directory)
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(REMOVE_ITEM tests test_tmpdir_emptied test_tmpdir_left_empty)
  foreach(test IN LISTS tests)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "TMPDIR=${LOGINREC_TEST_TMPDIR}")
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED test_tmpdir)
  endforeach()
endfunction()
