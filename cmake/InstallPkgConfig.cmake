# Installs a pkg-config module, run by `cmake --install`.  Installed
# straight into its prefix, the module names that prefix as it is, so
# that --variable=libdir prints a plain directory for a program's run
# path; staged under DESTDIR for a package or a tarball that may be
# unpacked elsewhere, it keeps the prefix found from where the file
# lies.  Listed in install_manifest.txt either way.
#   LOGINREC_PC_FILE: the module as configured; LOGINREC_PC_DIR: where
#   it goes under the prefix.
file(READ ${LOGINREC_PC_FILE} module)
# CPack stages its tarball in a prefix of its own, with no DESTDIR.
if("$ENV{DESTDIR}" STREQUAL "" AND
    NOT CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
  cmake_path(NORMAL_PATH CMAKE_INSTALL_PREFIX OUTPUT_VARIABLE plain)
  string(REGEX REPLACE "(.)/$" "\\1" plain "${plain}")
  # A space is written "\ ", as pkg-config writes one in the directory
  # the file lies in, so that a shell's eval takes the path whole.
  string(REPLACE " " "\\ " plain "${plain}")
  # A replacement takes its backslashes doubled.
  string(REPLACE "\\" "\\\\" line "prefix=${plain}")
  string(REGEX REPLACE "^prefix=[^\n]*" "${line}" module "${module}")
endif()
get_filename_component(name ${LOGINREC_PC_FILE} NAME)
set(installed "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${LOGINREC_PC_DIR}/${name}")
message(STATUS "Installing: ${installed}")
file(WRITE ${installed} "${module}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${installed})
