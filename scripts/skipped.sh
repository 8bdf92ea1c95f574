#!/bin/sh
# Prints each test the last ctest run of a build skipped, with the reason
# the test gave, from its log: GoogleTest's "Skipped" message, or a
# script's "SKIP: reason" line.
#   sh scripts/skipped.sh BUILD_DIR...
set -eu
for build in "$@"; do
	log="$build/Testing/Temporary/LastTest.log"
	[ -f "$log" ] || continue
	awk -v build="$build" '
	/^[0-9]+\/[0-9]+ Test: / {
		name = $0
		sub(/^[0-9]+\/[0-9]+ Test: /, "", name)
		sub(/  # GetParam.*/, "", name)
		reason = ""; grab = 0; skipped = 0
		next
	}
	/: Skipped$/ { grab = 1; next }
	/^\[  SKIPPED \]/ { skipped = 1; grab = 0; next }
	grab { reason = reason (reason == "" ? "" : " ") $0; next }
	/SKIP: / {
		reason = $0
		sub(/.*SKIP: /, "", reason)
		skipped = 1
	}
	/^"[^"]*" end time:/ {
		if (skipped)
			printf "  %s: %s: %s\n", build, name,
			    reason == "" ? "(no reason given)" : reason
		skipped = 0
	}' "$log"
done
