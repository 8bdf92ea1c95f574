#!/bin/sh
# Builds the tool (release) and lists the bundled sample record file.
# Progress goes to the standard error, the listing to the standard output.
set -eu
cd "$(dirname "$0")/.."
echo "sample.sh: checking the packages the build needs" >&2
sh scripts/deps.sh sample
echo "sample.sh: configuring (build/sample)" >&2
cmake --preset sample >/dev/null
echo "sample.sh: building the tool and the sample" >&2
cmake --build --preset sample --target loginrec sample_data >/dev/null
echo "sample.sh: listing data/sample.jsonl as a record file" >&2
build/sample/tools/loginrec/loginrec list build/sample/data/sample.utmp
echo "sample.sh: the tool is build/sample/tools/loginrec/loginrec; next, try" >&2
echo "  cd build/sample && tools/loginrec/loginrec sessions data/history.wtmp" >&2
