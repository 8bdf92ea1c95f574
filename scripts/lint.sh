#!/bin/sh
# clang-format and clang-tidy over the project's own sources; any finding
# fails.  Needs a configured build for the compilation database.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/dev}

sources=$(git ls-files '*.c' '*.cpp' '*.h' '*.hpp')
# shellcheck disable=SC2086
clang-format --dry-run -Werror $sources
# Each source is tidied with the flags of the build that compiles it:
# the fuzzer's in the fuzz build, the rest in the given one.  The header
# checks are compiled once per language standard and need no tidying.
tidy() {
	db=$1
	shift
	# One clang-tidy per file, as many at a time as there are cores.
	printf '%s\n' "$@" | xargs -P "$(nproc)" -n 1 sh -c '
		if ! out=$(clang-tidy -p "$0" --quiet "$1" 2>&1); then
			echo "$out" | grep -v "warnings generated"
			exit 1
		fi' "$db"
}
units=$(echo "$sources" | grep -E '\.(c|cpp)$' | grep -v -e '^tests/header/' -e '^fuzz/')
# shellcheck disable=SC2086
tidy "$build" $units
if [ -f build/fuzz/compile_commands.json ]; then
	tidy build/fuzz $(echo "$sources" | grep '^fuzz/.*\.cpp$')
fi
echo "lint: clean"
