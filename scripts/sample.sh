#!/bin/sh
# Builds the release preset and lists the bundled sample record file.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
exec build/release/tools/loginrec/loginrec list build/release/data/sample.utmp
