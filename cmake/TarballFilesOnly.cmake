# Run by CPack once the tarball is made: the tarball again, as root will
# unpack it under /usr/local.  Its files and links alone: a directory
# entry would give its owner and mode to the directory that is there
# already (/usr/local/lib of group staff, say), while without one tar
# makes what is missing and leaves the rest as it is.  Every entry owned
# by root and writable by its owner alone, whoever built it: tar run by
# root gives each file the owner the tarball names.
foreach(tarball IN LISTS CPACK_PACKAGE_FILES)
  set(unpacked ${tarball}.unpacked)
  file(REMOVE_RECURSE ${unpacked})
  file(MAKE_DIRECTORY ${unpacked})
  execute_process(COMMAND tar -xzf ${tarball} -C ${unpacked}
    COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${unpacked} ${unpacked}/*)
  list(SORT entries)
  list(JOIN entries "\n" listed)
  file(WRITE ${tarball}.entries "${listed}\n")
  execute_process(COMMAND tar -C ${unpacked} --owner=0 --group=0 --numeric-owner
      --mode=go-w --no-recursion --verbatim-files-from -T ${tarball}.entries
      -czf ${tarball}
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${unpacked} ${tarball}.entries)
endforeach()
