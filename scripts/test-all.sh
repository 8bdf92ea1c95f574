#!/bin/sh
# Builds every preset and runs its tests, then the analysers; stops at the
# first failure.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
for preset in dev clang asan ppc32 fuzz; do
	echo "=== $preset"
	cmake --workflow --preset "$preset"
done
echo "=== PowerPC build from the toolchain file alone, as a packager runs it"
bare=build/ppc32-bare
cmake -S . -B "$bare" --toolchain cmake/toolchains/powerpc-linux-gnu.cmake >/dev/null
cmake --build "$bare" --parallel "$jobs" >/dev/null
ctest --test-dir "$bare" -L unit -j "$jobs"
echo "=== the PowerPC tarball, unpacked and run under the emulator"
sh scripts/tarball.sh
echo "=== the plain Release build people type first, every option at its default"
plain=build/plain-release
cmake -S . -B "$plain" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$plain" --parallel "$jobs" >/dev/null
ctest --test-dir "$plain" -L unit -j "$jobs"
echo "=== the Quick start sample (release build of the tool)"
sh scripts/sample.sh >/dev/null
echo "=== dev suite from a private directory whose path holds a space"
sh scripts/elsewhere.sh
echo "=== Debian packages: build with their tests, lintian, consumers, autopkgtests"
LOGINREC_PACKAGE_TESTS=1 DEB_BUILD_OPTIONS="parallel=$jobs" sh scripts/packages.sh
echo "=== valgrind memcheck"
ctest --test-dir build/dev -T memcheck -L unit -j "$jobs" --output-on-failure
echo "=== coverage"
sh scripts/coverage.sh
echo "=== static analysis"
sh scripts/lint.sh build/dev
sh scripts/cppcheck.sh
echo "all tests passed"
