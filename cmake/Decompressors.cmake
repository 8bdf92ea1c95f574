# The libraries the tool reads compressed histories through, each where
# the build finds it, as one target that says what it has:
#   loginrec_decompressors, with LOGINREC_WITH_ZLIB, LOGINREC_WITH_LZMA
#   and LOGINREC_WITH_ZSTD defined for those found.
#
# A native build takes the installed packages.  A cross build has no
# target build of them; zlib, which the target system has, is built
# for it from the copy in Debian's binutils-source (its zlib/ directory
# is zlib itself), where that package is installed.  The other two are
# read through the pipe the tool advises.

add_library(loginrec_decompressors INTERFACE)
set(LOGINREC_DECOMPRESSORS "")

function(loginrec_zlib_from_binutils_source)
  file(GLOB tarballs /usr/src/binutils/binutils-*.tar.xz)
  if(NOT tarballs)
    return()
  endif()
  list(GET tarballs 0 tarball)
  set(into ${CMAKE_BINARY_DIR}/zlib-from-binutils)
  set(sources adler32.c crc32.c inffast.c inflate.c inftrees.c zutil.c)
  if(NOT EXISTS ${into}/zlib/inflate.c)
    get_filename_component(top ${tarball} NAME)
    string(REGEX REPLACE "\\.tar\\.xz$" "" top ${top})
    set(wanted "")
    foreach(f IN LISTS sources ITEMS crc32.h deflate.h gzguts.h inffast.h
        inffixed.h inflate.h inftrees.h zconf.h zlib.h zutil.h)
      list(APPEND wanted ${top}/zlib/${f})
    endforeach()
    # CMake's own tar stops at the tarball's hard links; the system's
    # does not.
    find_program(LOGINREC_TAR tar)
    if(NOT LOGINREC_TAR)
      return()
    endif()
    file(MAKE_DIRECTORY ${into})
    execute_process(COMMAND ${LOGINREC_TAR} -xJf ${tarball} ${wanted}
      WORKING_DIRECTORY ${into} RESULT_VARIABLE failed)
    if(failed)
      return()
    endif()
    file(RENAME ${into}/${top}/zlib ${into}/zlib)
  endif()
  list(TRANSFORM sources PREPEND ${into}/zlib/)
  add_library(loginrec_zlib STATIC ${sources})
  target_include_directories(loginrec_zlib SYSTEM PUBLIC ${into}/zlib)
  target_compile_definitions(loginrec_zlib PRIVATE HAVE_UNISTD_H HAVE_STDARG_H)
  # Built as it is, with its own warnings.
  target_compile_options(loginrec_zlib PRIVATE -w)
  set_target_properties(loginrec_zlib PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

if(CMAKE_CROSSCOMPILING)
  find_package(ZLIB QUIET)
  if(ZLIB_FOUND)
    target_link_libraries(loginrec_decompressors INTERFACE ZLIB::ZLIB)
  else()
    loginrec_zlib_from_binutils_source()
    if(TARGET loginrec_zlib)
      target_link_libraries(loginrec_decompressors INTERFACE loginrec_zlib)
    endif()
  endif()
  if(ZLIB_FOUND OR TARGET loginrec_zlib)
    target_compile_definitions(loginrec_decompressors INTERFACE LOGINREC_WITH_ZLIB)
    list(APPEND LOGINREC_DECOMPRESSORS gzip)
  endif()
else()
  find_package(ZLIB QUIET)
  if(ZLIB_FOUND)
    target_link_libraries(loginrec_decompressors INTERFACE ZLIB::ZLIB)
    target_compile_definitions(loginrec_decompressors INTERFACE LOGINREC_WITH_ZLIB)
    list(APPEND LOGINREC_DECOMPRESSORS gzip)
  endif()
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(LOGINREC_LZMA QUIET IMPORTED_TARGET liblzma)
    pkg_check_modules(LOGINREC_ZSTD QUIET IMPORTED_TARGET libzstd)
  endif()
  if(LOGINREC_LZMA_FOUND)
    target_link_libraries(loginrec_decompressors INTERFACE PkgConfig::LOGINREC_LZMA)
    target_compile_definitions(loginrec_decompressors INTERFACE LOGINREC_WITH_LZMA)
    list(APPEND LOGINREC_DECOMPRESSORS xz)
  endif()
  if(LOGINREC_ZSTD_FOUND)
    target_link_libraries(loginrec_decompressors INTERFACE PkgConfig::LOGINREC_ZSTD)
    target_compile_definitions(loginrec_decompressors INTERFACE LOGINREC_WITH_ZSTD)
    list(APPEND LOGINREC_DECOMPRESSORS zstd)
  endif()
endif()
message(STATUS "compressed histories read directly: ${LOGINREC_DECOMPRESSORS}")
