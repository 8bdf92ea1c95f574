#!/bin/sh
# Builds every preset and runs its tests, then the analysers; stops at the
# first failure.  About 40 minutes on 4 cores; each step says when it
# starts and how long it took, and the tests skipped, with their reasons,
# are listed at the end.  For the everyday loop while changing the code,
# `cmake --workflow --preset dev` (about 3 minutes) is enough.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
began=$(date +%s)
step_began=$began
step_name=""
# Says how long the step before took, if any, and names the next.
step() {
	now=$(date +%s)
	took=$((now - step_began))
	[ -z "$step_name" ] ||
		echo "--- $step_name: $((took / 60)) min $((took % 60)) s"
	step_name=${1%%:*}
	step_began=$now
	echo "=== $1"
}
tested=""
for preset in dev clang asan release ppc32 fuzz; do
	step "$preset: configure, build and test the preset"
	cmake --workflow --preset "$preset"
	tested="$tested build/$preset"
done
step "bench: build the benchmarks (bench/run.sh runs them)"
cmake --preset bench >/dev/null
cmake --build --preset bench --parallel "$jobs" >/dev/null
step "PowerPC build from the toolchain file alone, as a packager runs it"
bare=build/ppc32-bare
cmake -S . -B "$bare" --toolchain cmake/toolchains/powerpc-linux-gnu.cmake >/dev/null
cmake --build "$bare" --parallel "$jobs" >/dev/null
ctest --test-dir "$bare" -L unit -j "$jobs"
step "the PowerPC tarball, unpacked and run under the emulator"
sh scripts/tarball.sh
step "the plain Release build people type first, every option at its default"
plain=build/plain-release
cmake -S . -B "$plain" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$plain" --parallel "$jobs" >/dev/null
ctest --test-dir "$plain" -L unit -j "$jobs"
tested="$tested $bare $plain"
step "the Quick start sample (release build of the tool)"
sh scripts/sample.sh >/dev/null
step "dev suite from a private directory whose path holds a space"
sh scripts/elsewhere.sh
step "Debian packages: build them with their tests, lintian, consumers and autopkgtests (quiet for a few minutes)"
LOGINREC_PACKAGE_TESTS=1 DEB_BUILD_OPTIONS="parallel=$jobs" sh scripts/packages.sh
step "valgrind memcheck of the dev suite"
ctest --test-dir build/dev -T memcheck -L unit -j "$jobs" --output-on-failure
step "coverage: the suite in the coverage build, then the floors"
sh scripts/coverage.sh
tested="$tested build/coverage"
step "static analysis: clang-format and clang-tidy (quiet for a few minutes)"
sh scripts/lint.sh build/dev
step "static analysis: cppcheck"
sh scripts/cppcheck.sh
step "the tests skipped, and why"
# shellcheck disable=SC2086
sh scripts/skipped.sh $tested
now=$(date +%s)
echo "all tests passed in $(((now - began) / 60)) min $(((now - began) % 60)) s"
