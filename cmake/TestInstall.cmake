# Installs the build into a fresh prefix and builds two consumers against
# it, as users would: C++ through find_package, C through pkg-config.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DSAMPLE=...
#         -DCXX=... -DCC=... -DREADELF=... -P TestInstall.cmake

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    set(shown "")
    foreach(arg IN LISTS ARGN)
      string(APPEND shown " '${arg}'")
    endforeach()
    message(FATAL_ERROR "failed (${rc}):${shown}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_sample_names program)
  run(${program} ${SAMPLE})
  if(NOT out MATCHES "alice\n" OR NOT out MATCHES "maintain\n")
    message(FATAL_ERROR "${program} printed:\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
if(EXISTS ${prefix}/include/utmp.h OR NOT EXISTS ${prefix}/include/loginrec/utmp.h)
  message(FATAL_ERROR "the header must install as include/loginrec/utmp.h only")
endif()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/cxx -B ${WORK_DIR}/cxx
  -G Ninja -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cxx)
expect_sample_names(${WORK_DIR}/cxx/consumer)
expect_sample_names(${WORK_DIR}/cxx/consumer_static)

# pkg-config writes a space inside a path as "\\ ", which a shell takes
# back apart only when it parses the output as words again, as eval and
# make's command lines do; the consumer is built the way the README says.
file(GLOB pcdir ${prefix}/lib*/pkgconfig ${prefix}/lib/*/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "${pcdir}")
run(sh -c [[
cc=$0 source=$1 program=$2
eval "set -- $(pkg-config --cflags --libs loginrec)" &&
libdir=$(pkg-config --variable=libdir loginrec) &&
eval "libdir=$libdir" &&
"$cc" -std=c99 -pedantic -Wall -Wextra -Werror "$source" "$@" \
	-Wl,-rpath,"$libdir" -o "$program"
]] "${CC}" "${SOURCE_DIR}/tests/install/consumer.c" "${WORK_DIR}/c_consumer")
expect_sample_names(${WORK_DIR}/c_consumer)
run(${READELF} -d ${WORK_DIR}/c_consumer)
if(out MATCHES "libstdc\\+\\+|libgcc_s")
  message(FATAL_ERROR "the C consumer needs a C++ runtime:\n${out}")
endif()
message(STATUS "installed tree works for C++ (find_package) and C (pkg-config)")
