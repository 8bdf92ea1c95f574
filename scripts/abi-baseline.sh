#!/bin/sh
# Writes the binary-interface baselines abi/libutmp.so.1.<processor>.abi
# from optimised builds with debug information, one for the host and one
# for the PowerPC target.  Run it after an intended change of the
# interface, and commit the new files with the change.
#   sh scripts/abi-baseline.sh [host] [powerpc]
set -eu
cd "$(dirname "$0")/.."
src=$(pwd)
[ $# -gt 0 ] || set -- host powerpc
for target in "$@"; do
	case $target in
	host) toolchain="" ;;
	powerpc) toolchain="--toolchain=$src/cmake/toolchains/powerpc-linux-gnu.cmake" ;;
	*) echo "abi-baseline.sh: unknown target $target" >&2; exit 2 ;;
	esac
	build=build/abi-$target
	# shellcheck disable=SC2086
	cmake -S . -B "$build" -G Ninja $toolchain \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
		-DLOGINREC_BUILD_TOOLS=OFF -DLOGINREC_BUILD_BENCH=OFF >/dev/null
	cmake --build "$build" --target utmp >/dev/null
	processor=$(sed -n 's/^set(CMAKE_SYSTEM_PROCESSOR "\(.*\)")$/\1/p' \
		"$build"/CMakeFiles/*/CMakeSystem.cmake)
	out=abi/libutmp.so.1.$processor.abi
	sh scripts/abidw.sh "$build/lib/libutmp.so.1" >"$out"
	echo "wrote $out"
done
