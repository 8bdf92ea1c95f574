# Installs the build straight into a prefix of one's own, as a user with
# no root does (cmake --install --prefix ~/.local), in a directory whose
# path holds a space: the pkg-config module names the plain library
# directory, and install_manifest.txt lists everything installed, links
# included, so that removing what it lists leaves no file behind.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DLIBDIR=<lib> -P TestPlainInstall.cmake
cmake_policy(SET CMP0057 NEW) # if(IN_LIST)
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix "${WORK_DIR}/my home/.local")
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
set(ENV{PKG_CONFIG_LIBDIR} "${prefix}/${LIBDIR}/pkgconfig")
execute_process(COMMAND pkg-config --variable=libdir libutmp
  OUTPUT_VARIABLE libdir OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# Its space escaped, as pkg-config escapes one, for a shell's eval.
string(REPLACE " " "\\ " escaped "${prefix}/${LIBDIR}")
if(NOT libdir STREQUAL escaped)
  message(SEND_ERROR "pkg-config's libdir is '${libdir}', not '${escaped}'")
endif()
file(STRINGS ${BUILD_DIR}/install_manifest.txt listed)
foreach(page man3/setutent.3loginrec man3/endutent.3loginrec
    man3/utmpname.3loginrec man5/wtmp.5loginrec)
  if(NOT "${prefix}/share/man/${page}" IN_LIST listed)
    message(SEND_ERROR "install_manifest.txt does not list ${page}")
  endif()
endforeach()
file(REMOVE ${listed})
file(GLOB_RECURSE left LIST_DIRECTORIES false "${prefix}/*")
if(left)
  message(SEND_ERROR "left after removing what the manifest lists: ${left}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
