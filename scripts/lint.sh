#!/bin/sh
# clang-format and clang-tidy over the project's own sources; any finding
# fails.  Needs a configured build for the compilation database.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/dev}

sources=$(git ls-files '*.c' '*.cpp' '*.h' '*.hpp')
# shellcheck disable=SC2086
clang-format --dry-run -Werror $sources
# The header checks are built once per language standard; tidy the rest.
units=$(echo "$sources" | grep -E '\.(c|cpp)$' | grep -v '^tests/header/')
# shellcheck disable=SC2086
if ! out=$(clang-tidy -p "$build" --quiet $units 2>&1); then
	echo "$out" | grep -v 'warnings generated'
	exit 1
fi
echo "lint: clean"
