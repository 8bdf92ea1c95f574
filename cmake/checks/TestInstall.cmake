# Installs the build into a fresh prefix and builds two consumers against
# it, as users would: C++ through find_package, C through pkg-config.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DSAMPLE=...
#         -DCXX=... -DCC=... -DREADELF=... -P TestInstall.cmake
# With -DTREE=<prefix> instead of BUILD_DIR, it checks a tree installed
# already, such as unpacked packages or an unpacked tarball.
# A cross build also passes -DTOOLCHAIN=<file> and -DEMULATOR="<command>".
# It installs with DESTDIR into a staging root, as a package build does,
# finds the tree there through the sysroot settings of CMake and
# pkg-config, and runs what it built under the emulator.  A cross TREE
# is a prefix that finds itself (the tarball's): CMake searches it as
# its root, pkg-config reads its .pc files alone.

function(remove_stage)
  foreach(dir IN ITEMS ${stage} ${page_stage})
    file(REMOVE_RECURSE ${dir})
  endforeach()
endfunction()

# A fresh directory whose path holds no space, for the tools that cannot
# take one: in $TMPDIR, or in /tmp when that path holds a space.
function(make_scratch_without_space var)
  set(under "$ENV{TMPDIR}")
  if(under STREQUAL "" OR under MATCHES " ")
    set(under /tmp)
  endif()
  execute_process(COMMAND mktemp -d -p ${under} OUTPUT_VARIABLE dir
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${var} ${dir} PARENT_SCOPE)
endfunction()

# Stops the test, leaving no staging root behind.
function(fail message)
  remove_stage()
  message(FATAL_ERROR "${message}")
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    set(shown "")
    foreach(arg IN LISTS ARGN)
      string(APPEND shown " '${arg}'")
    endforeach()
    fail("failed (${rc}):${shown}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")

# The program, run on the sample, must print these names as whole words.
function(expect_sample_names)
  run(${emulator} ${ARGN})
  foreach(name alice maintain)
    if(NOT out MATCHES "(^|[ \t\n])${name}[ \t\n]")
      fail("${ARGN} printed:\n${out}")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
if(TREE)
  set(prefix ${TREE})
elseif(TOOLCHAIN)
  # pkg-config (pkgconf 1.8) garbles a sysroot whose path holds a space,
  # so the staging root is a fresh directory of its own.
  make_scratch_without_space(stage)
  set(ENV{DESTDIR} ${stage})
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr)
  unset(ENV{DESTDIR})
  set(prefix ${stage}/usr)
else()
  set(prefix ${WORK_DIR}/prefix)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
endif()
if(TOOLCHAIN AND TREE)
  set(find_tree --toolchain ${TOOLCHAIN} -DCMAKE_FIND_ROOT_PATH=${TREE}
    -DCMAKE_PREFIX_PATH=/)
elseif(TOOLCHAIN)
  set(find_tree --toolchain ${TOOLCHAIN} -DCMAKE_FIND_ROOT_PATH=${stage}
    -DCMAKE_PREFIX_PATH=/usr)
else()
  set(find_tree -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix})
endif()
if(EXISTS ${prefix}/include/utmp.h OR NOT EXISTS ${prefix}/include/loginrec/utmp.h)
  fail("the header must install as include/loginrec/utmp.h only")
endif()
# Each shell finds the tool's completion where it looks under the prefix.
foreach(script bash-completion/completions/loginrec zsh/vendor-completions/_loginrec
    fish/vendor_completions.d/loginrec.fish)
  if(NOT EXISTS ${prefix}/share/${script})
    fail("no completion at share/${script}")
  endif()
endforeach()
expect_sample_names(${prefix}/bin/loginrec list ${SAMPLE})
# The tool holds its own copy of the reader and needs no run path: the
# loader finds $ORIGIN through /proc, which may not be mounted.
run(${READELF} -d ${prefix}/bin/loginrec)
if(out MATCHES "libutmp|\\((RPATH|RUNPATH)\\)")
  fail("bin/loginrec needs the tree's library or a run path:\n${out}")
endif()
# Started where /proc is not mounted (a private mount namespace with an
# empty tmpfs over it), it runs, and refuses to read a file by name as
# its page says.  Only root may make the namespace; an emulator needs
# /proc itself.
find_program(UNSHARE unshare)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(UNSHARE AND uid STREQUAL "0" AND NOT EMULATOR)
  execute_process(COMMAND ${UNSHARE} --mount --propagation private sh -c
      "mount -t tmpfs none /proc && \"$0\" --version && exec \"$0\" list \"$1\""
      ${prefix}/bin/loginrec ${SAMPLE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT out MATCHES "^loginrec [0-9.]+\n$"
      OR NOT err MATCHES "cannot read .* safely without /proc\n$")
    fail("bin/loginrec without /proc (${rc}):\n${out}\n${err}")
  endif()
endif()
run(${CMAKE_COMMAND} -DDIRS=${prefix} -DREADELF=${READELF}
  -P ${CMAKE_CURRENT_LIST_DIR}/CheckRunPath.cmake)
# The C library's manual has its own getutent(3) and utmp(5).
file(GLOB pages ${prefix}/share/man/man3/*utent.3* ${prefix}/share/man/man3/utmpname.3*
  ${prefix}/share/man/man5/utmp.5*)
list(LENGTH pages installed_pages)
list(FILTER pages EXCLUDE REGEX "\\.[35]loginrec(\\.gz)?$")
if(pages OR NOT installed_pages EQUAL 5)
  fail("the library's pages must install as NAME.3loginrec and utmp.5loginrec only")
endif()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/cxx -B ${WORK_DIR}/cxx
  -G Ninja ${find_tree})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cxx)
expect_sample_names(${WORK_DIR}/cxx/consumer ${SAMPLE})
expect_sample_names(${WORK_DIR}/cxx/consumer_static ${SAMPLE})

# pkg-config writes a space inside a path as "\\ ", which a shell takes
# back apart only when it parses the output as words again, as eval and
# make's command lines do; the consumer is built the way the README says.
file(GLOB pcdir ${prefix}/lib*/pkgconfig ${prefix}/lib/*/pkgconfig)
if(TOOLCHAIN AND TREE)
  set(ENV{PKG_CONFIG_LIBDIR} "${pcdir}")
elseif(TOOLCHAIN)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${stage}")
  set(ENV{PKG_CONFIG_LIBDIR} "${pcdir}")
elseif(TREE AND TREE MATCHES "/usr$")
  # Packages name /usr plainly: their unpacked root is a sysroot.
  string(REGEX REPLACE "/usr$" "" root "${TREE}")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${root}")
  set(ENV{PKG_CONFIG_LIBDIR} "${pcdir}")
else()
  set(ENV{PKG_CONFIG_PATH} "${pcdir}")
endif()
run(sh -c [[
cc=$0 source=$1 program=$2
eval "set -- $(pkg-config --cflags --libs loginrec)" &&
libdir=$(pkg-config --variable=libdir loginrec) &&
eval "libdir=$libdir" &&
"$cc" -std=c99 -pedantic -Wall -Wextra -Werror "$source" "$@" \
	-Wl,-rpath,"$libdir" -o "$program"
]] "${CC}" "${SOURCE_DIR}/tests/install/consumer.c" "${WORK_DIR}/c_consumer")
expect_sample_names(${WORK_DIR}/c_consumer ${SAMPLE})
run(${READELF} -d ${WORK_DIR}/c_consumer)
if(out MATCHES "libstdc\\+\\+|libgcc_s")
  fail("the C consumer needs a C++ runtime:\n${out}")
endif()

# The command line getutent(3loginrec) prints, run as it stands but for
# the compiler and the file names, must give a program that calls this
# library's getutent and not the C library's.
# pkg-config's output is split by the shell as the page shows it, which
# takes a path with a space apart: that check uses a prefix without one.
set(page_prefix ${prefix})
if(prefix MATCHES " ")
  make_scratch_without_space(page_stage)
  if(TREE)
    file(COPY ${TREE}/ DESTINATION ${page_stage})
  else()
    run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${page_stage})
  endif()
  set(page_prefix ${page_stage})
  file(GLOB pcdir ${page_prefix}/lib*/pkgconfig ${page_prefix}/lib/*/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "${pcdir}")
endif()
file(GLOB page ${page_prefix}/share/man/man3/getutent.3loginrec*)
if(page MATCHES "\\.gz$")
  run(gzip -dc ${page})
  set(page_text "${out}")
else()
  file(READ ${page} page_text)
endif()
string(REGEX MATCH "\n(cc [^\n]*pkg-config[^\n]*)\n" line "${page_text}")
set(command "${CMAKE_MATCH_1}")
if(NOT command MATCHES "^cc -o prog prog\\.c ")
  fail("getutent(3loginrec) shows no build command line:\n${command}")
endif()
configure_file(${SOURCE_DIR}/tests/install/consumer.c ${WORK_DIR}/page/prog.c COPYONLY)
set(script_head [[
cd "$1" || exit
cc() {
	"$0" "$@"
}
]])
string(CONCAT script "${script_head}" "${command}\n")
run(sh -c "${script}" "${CC}" "${WORK_DIR}/page")
run(${NM} -u ${WORK_DIR}/page/prog)
if(NOT out MATCHES "__getutent50" OR out MATCHES "(^|[ \n])getutent(@|\n)")
  fail("the program the page's command builds does not call this library's getutent:\n${out}")
endif()

# The README's command line builds the shipped example as it stands, and
# the program, given the library's directory as the README says, walks
# the sample.
file(READ ${SOURCE_DIR}/README.md readme_text)
string(REGEX MATCH "\n(cc -o utmpwalk examples/utmpwalk\\.c [^\n]*pkg-config[^\n]*)\n" line "${readme_text}")
set(command "${CMAKE_MATCH_1}")
if(NOT command)
  fail("the README shows no command line that builds examples/utmpwalk.c")
endif()
configure_file(${SOURCE_DIR}/examples/utmpwalk.c ${WORK_DIR}/readme/examples/utmpwalk.c COPYONLY)
run(sh -c "${script_head}${command}\n" "${CC}" "${WORK_DIR}/readme")
run(${NM} -u ${WORK_DIR}/readme/utmpwalk)
if(NOT out MATCHES "__getutent50")
  fail("the README's command builds a program that does not call this library's getutent:\n${out}")
endif()
if(NOT TOOLCHAIN)
  file(GLOB readme_libdir ${page_prefix}/lib*/libutmp.so.1 ${page_prefix}/lib/*/libutmp.so.1)
  list(GET readme_libdir 0 readme_libdir)
  get_filename_component(readme_libdir ${readme_libdir} DIRECTORY)
  expect_sample_names(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${readme_libdir}
    ${WORK_DIR}/readme/utmpwalk ${SAMPLE})
endif()
remove_stage()
message(STATUS "installed tree works for C++ (find_package) and C (pkg-config)")
