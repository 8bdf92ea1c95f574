#!/bin/sh
# Builds the PowerPC tarball (cmake --workflow --preset ppc32-tarball),
# unpacks it under a prefix whose path holds a space, and uses it there
# as the machines will: the tool under the emulator on the samples it
# holds, then the installed-tree test (cmake/checks/TestInstall.cmake) on
# the unpacked tree, with its C (pkg-config) and C++ (CMake package)
# consumers built by the cross compilers.
#   sh scripts/tarball.sh
set -eu
cd "$(dirname "$0")/.."
src=$(pwd)
version=$(sed -n 's/^project(loginrec VERSION \([^ ]*\).*/\1/p' CMakeLists.txt)
name=loginrec-$version-powerpc-linux-gnu
sysroot=/usr/powerpc-linux-gnu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== cmake --workflow --preset ppc32-tarball"
cmake --workflow --preset ppc32-tarball >"$work/build.log" 2>&1 ||
	{ tail -n 40 "$work/build.log"; exit 1; }
tarball="build/ppc32-tarball/$name.tar.gz"
(cd build/ppc32-tarball && sha256sum -c "$name.tar.gz.sha256" >/dev/null)

echo "== what $name.tar.gz holds"
# Every entry relative, so that tar -C PREFIX puts it under the prefix.
if tar -tzf "$tarball" | grep -E '^(/|\.\./)|/\.\./'; then
	echo "tarball.sh: entries outside the prefix" >&2
	exit 1
fi
# Files and links alone, root's, writable by root alone: unpacked by
# root, they change nothing of the directories already there.
tar --numeric-owner -tvzf "$tarball" >"$work/entries"
if grep -v -E '^(-r[w-][x-]r-[x-]r-[x-]|l[rwx-]{9}) 0/0 ' "$work/entries"; then
	echo "tarball.sh: entries that are not root's files and links, or that others may write" >&2
	exit 1
fi
prefix="$work/usr local"
mkdir -p "$prefix/lib"
chmod 2775 "$prefix/lib"
tar -C "$prefix" -xzf "$tarball"
[ "$(stat -c %a "$prefix/lib")" = 2775 ] ||
	{ echo "tarball.sh: unpacking changed the mode of lib/ under the prefix" >&2; exit 1; }
for f in bin/loginrec lib/libutmp.so.1 lib/libutmp.a include/loginrec/utmp.h \
	lib/pkgconfig/libutmp.pc lib/pkgconfig/loginrec.pc \
	lib/cmake/loginrec/loginrecConfig.cmake \
	share/man/man1/loginrec.1 share/man/man3/getutent.3loginrec \
	share/man/man5/utmp.5loginrec share/doc/loginrec/README.md \
	share/doc/loginrec/NEWS.md share/doc/loginrec/LICENSE \
	lib/loginrec/sample.utmp lib/loginrec/history.wtmp \
	share/bash-completion/completions/loginrec; do
	[ -e "$prefix/$f" ] || { echo "tarball.sh: no $f in $name.tar.gz" >&2; exit 1; }
done
# Unpacked anywhere, the modules find their prefix from where they lie.
for pc in libutmp loginrec; do
	grep -q '^prefix=${pcfiledir}/' "$prefix/lib/pkgconfig/$pc.pc" ||
		{ echo "tarball.sh: $pc.pc names a fixed prefix" >&2; exit 1; }
done
powerpc-linux-gnu-readelf -h "$prefix/bin/loginrec" | tr -s ' ' >"$work/header"
for field in "Class: ELF32" "Data: 2's complement, big endian" "Machine: PowerPC"; do
	grep -q "$field" "$work/header" ||
		{ echo "tarball.sh: bin/loginrec is not a 32-bit big-endian PowerPC program" >&2; exit 1; }
done

# Stripped of their debug sections, each with the build-id it was built
# with, which finds its symbols.
for f in bin/loginrec lib/libutmp.so.1; do
	powerpc-linux-gnu-readelf -S -W "$prefix/$f" >"$work/sections"
	if grep -q -E ' \.(debug_info|symtab) ' "$work/sections" ||
		! grep -q ' \.note\.gnu\.build-id ' "$work/sections"; then
		echo "tarball.sh: $f is not stripped to its build-id" >&2
		exit 1
	fi
done

echo "== the unpacked tool, under qemu-ppc"
# The tool holds its own copy of the reader: it needs no run path.
run() { qemu-ppc -L "$sysroot" "$@"; }
run "$prefix/bin/loginrec" --version | grep -qx "loginrec $version"
run "$prefix/bin/loginrec" sessions "$prefix/lib/loginrec/history.wtmp" |
	grep -q "^maintain .* down "
run "$prefix/bin/loginrec" check "$prefix/lib/loginrec/history.wtmp" >/dev/null

echo "== the unpacked tree as programs use it"
# The tool on the sample, the run paths, the pages, the completions, and
# a C program (pkg-config) and a C++ one (find_package) built against
# the tree, all under the emulator.
cmake -DTREE="$prefix" -DSOURCE_DIR="$src" -DWORK_DIR="$work/consumers" \
	-DSAMPLE="$prefix/lib/loginrec/sample.utmp" \
	-DTOOLCHAIN="$src/cmake/toolchains/powerpc-linux-gnu.cmake" \
	-DEMULATOR="qemu-ppc -L $sysroot" -DCC=powerpc-linux-gnu-gcc-12 \
	-DCXX=powerpc-linux-gnu-g++-12 -DREADELF=powerpc-linux-gnu-readelf \
	-DNM=powerpc-linux-gnu-nm -P cmake/checks/TestInstall.cmake
echo "tarball: $src/$tarball"
