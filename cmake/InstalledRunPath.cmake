# A program linked to the project's shared library, with no empty or
# relative entry in its run path, in the build tree or installed.
#
# CMake installs a program by editing the run path it was linked with,
# and for that links it with an empty entry at the end, which the loader
# reads as the working directory: a library left there by anyone would
# run in the build tree's programs.  So the program is linked with the
# library's build directory alone, repeated to leave room for the
# installed path, and the installed copy is edited here.
#
#   loginrec_install_program(<target> <installed run path>)

function(loginrec_install_program target runpath)
  set(build_dir ${PROJECT_BINARY_DIR}/lib)
  set(build_path ${build_dir})
  string(LENGTH "${runpath}" wanted)
  string(LENGTH "${build_path}" length)
  while(length LESS wanted)
    string(APPEND build_path ":${build_dir}")
    string(LENGTH "${build_path}" length)
  endwhile()
  set_target_properties(${target} PROPERTIES SKIP_BUILD_RPATH ON)
  target_link_options(${target} PRIVATE "LINKER:-rpath,${build_path}")

  install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>")
  if(CMAKE_SKIP_INSTALL_RPATH OR CMAKE_SKIP_RPATH)
    install(CODE "file(RPATH_REMOVE FILE \"${installed}\")")
  else()
    install(CODE "file(RPATH_CHANGE FILE \"${installed}\"
      OLD_RPATH [[${build_path}]] NEW_RPATH [[${runpath}]])")
  endif()
  # As install(TARGETS) strips its programs for cmake --install --strip
  # and CPack: the debug sections go, the build-id note stays.
  if(CMAKE_STRIP)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND [[${CMAKE_STRIP}]] \"${installed}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()")
  endif()
endfunction()
