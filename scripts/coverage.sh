#!/bin/sh
# Runs the suite in the coverage build and fails unless every line and
# branch of the reader and its platform layer was executed, and unless
# the tool and the record codec are covered as far as the suite reached
# them when these floors were set (branches the compiler makes for
# exceptions, and those it cannot reach, not counted).
set -eu
cd "$(dirname "$0")/.."
find build/coverage -name '*.gcda' -delete 2>/dev/null || true
cmake --workflow --preset coverage
# gcov leaves a temporary file per source where it runs: there, in the
# build, not in the checkout. The filters are regular expressions of the
# sources' full names.
root=$(pwd)
under=$(printf '%s' "$root" | sed 's/[][\\.*^$+?(){}|]/\\&/g')
cd build/coverage
gcovr --root "$root" --filter "$under/lib/libc/gen/" --txt --print-summary \
	--fail-under-line 100 --fail-under-branch 100 .
gcovr --root "$root" --filter "$under/tools/loginrec/" --filter "$under/recordio/" \
	--exclude "$under/.*_test\.cpp" --exclude-throw-branches \
	--exclude-unreachable-branches --txt --print-summary \
	--fail-under-line 94 --fail-under-branch 83 .
