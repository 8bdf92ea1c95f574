#!/bin/sh
# Runs the suite in the coverage build and fails unless every line and
# branch of the reader and its platform layer was executed.
set -eu
cd "$(dirname "$0")/.."
find build/coverage -name '*.gcda' -delete 2>/dev/null || true
cmake --workflow --preset coverage
gcovr --root . --filter 'lib/libc/gen/' --txt --print-summary \
	--fail-under-line 100 --fail-under-branch 100 build/coverage
