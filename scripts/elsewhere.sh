#!/bin/sh
# Runs the dev suite, less the exhaustive tests, from a copy of the
# checkout in a fresh private directory whose path holds a space, as
# users clone into ~/ or a mktemp -d directory.
set -eu
cd "$(dirname "$0")/.."
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
copy="$top/with space/loginrec"
sh scripts/copy-checkout.sh "$copy"
cd "$copy"
cmake --preset dev >/dev/null
cmake --build --preset dev >/dev/null
ctest --preset dev -LE exhaustive
