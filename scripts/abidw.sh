#!/bin/sh
# The binary interface of a built libutmp, as the baselines hold it: the
# types reachable from the public header, without build paths or source
# locations.
#   sh scripts/abidw.sh LIBRARY > FILE.abi
set -eu
include=$(cd "$(dirname "$0")/../include" && pwd)
abidw --no-corpus-path --no-comp-dir-path --no-show-locs \
	--headers-dir "$include" --drop-private-types "$1" |
	sed 's| path='"'"'[^'"'"']*/\([^/'"'"']*\)'"'"'| path='"'"'\1'"'"'|'
