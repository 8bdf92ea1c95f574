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
gcovr --root . --filter 'lib/libc/gen/' --txt --print-summary \
	--fail-under-line 100 --fail-under-branch 100 build/coverage
gcovr --root . --filter 'tools/loginrec/' --filter 'recordio/' \
	--exclude '.*_test\.cpp' --exclude-throw-branches \
	--exclude-unreachable-branches --txt --print-summary \
	--fail-under-line 94 --fail-under-branch 83 build/coverage
