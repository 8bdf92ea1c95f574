#!/bin/sh
# Builds every preset and runs its tests; stops at the first failure.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh
for preset in dev clang asan ppc32 fuzz; do
	echo "=== $preset"
	cmake --workflow --preset "$preset"
done
sh scripts/lint.sh build/dev
echo "all tests passed"
