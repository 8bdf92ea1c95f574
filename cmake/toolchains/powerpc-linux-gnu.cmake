# Cross build for 32-bit big-endian PowerPC Linux, with Debian's
# g++-12-powerpc-linux-gnu; target programs run under qemu-ppc.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR powerpc)

set(CMAKE_C_COMPILER powerpc-linux-gnu-gcc-12)
set(CMAKE_CXX_COMPILER powerpc-linux-gnu-g++-12)
set(CMAKE_NM powerpc-linux-gnu-nm)
set(CMAKE_READELF powerpc-linux-gnu-readelf)
set(CMAKE_STRIP powerpc-linux-gnu-strip)

set(target_sysroot /usr/powerpc-linux-gnu)
# A staging root given with -DCMAKE_FIND_ROOT_PATH is searched too.
list(APPEND CMAKE_FIND_ROOT_PATH ${target_sysroot})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# glibc gives 64-bit time_t and off_t on 32 bits only on request; the
# record layout depends on the first, large files on the second.
set(CMAKE_C_FLAGS_INIT "-D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc -L ${target_sysroot})
