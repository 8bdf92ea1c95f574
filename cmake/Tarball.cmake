# `cpack` makes a tarball of the installed tree, named for the version
# and the machine the build is for (loginrec-1.2.0-powerpc-linux-gnu
# .tar.gz), whose files unpack under any prefix: tar -C /usr/local -xzf.
execute_process(COMMAND ${CMAKE_C_COMPILER} -dumpmachine
  OUTPUT_VARIABLE loginrec_machine OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT loginrec_machine)
  set(loginrec_machine ${CMAKE_SYSTEM_PROCESSOR}-${CMAKE_SYSTEM_NAME})
endif()
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME loginrec)
set(CPACK_PACKAGE_VENDOR "loginrec maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reader of the login-record file, and the loginrec tool")
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${loginrec_machine})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
# The programs and libraries without their debug sections; each keeps
# its build-id, so a debugger finds the symbols of the build it came from.
set(CPACK_STRIP_FILES TRUE)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/TarballFilesOnly.cmake)
include(CPack)
