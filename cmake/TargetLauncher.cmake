# Programs that start the project's own programs (the tool's tests, the
# tool benchmark) start them through the emulator in a cross build.  The
# definition LOGINREC_LAUNCHER holds the emulator's command as C string
# literals, each followed by a comma, or nothing in a native build.
function(loginrec_define_launcher target)
  set(launcher "")
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(args ${CMAKE_CROSSCOMPILING_EMULATOR})
    list(POP_FRONT args emulator)
    find_program(LOGINREC_EMULATOR_PATH ${emulator} REQUIRED)
    foreach(arg IN ITEMS ${LOGINREC_EMULATOR_PATH} ${args})
      string(APPEND launcher "\"${arg}\",")
    endforeach()
  endif()
  target_compile_definitions(${target} PRIVATE "LOGINREC_LAUNCHER=${launcher}")
endfunction()
