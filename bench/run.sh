#!/bin/sh
# Builds the bench preset and prints, from one run on this machine:
# the walk benchmarks with their table of ratios, the system calls of a
# walk, the loginrec tool's cost per record and peak memory beside the
# reader's walk (make beside simdjson's read of the same JSON lines) and
# the previous release, with each goal, the JSON libraries on the tool's
# line, and the instructions per record counted by Callgrind.
#   LOGINREC_BENCH_MAX_N   largest file (default 10000000)
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
bin=build/bench/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== machine"
uname -srm
grep -m1 'model name' /proc/cpuinfo 2>/dev/null || true
echo "cores: $(nproc)"

echo "== walks"
"$bin/walk_bench" --benchmark_min_time=0.2

# The previous release's loginrec, built from its tag (or the commit that
# made it), for the paired ratios; LOGINREC_PREVIOUS_TOOL names one
# instead.
previous=${LOGINREC_PREVIOUS_RELEASE:-1.1.0}
if [ -z "${LOGINREC_PREVIOUS_TOOL:-}" ]; then
	ref=$(git rev-parse -q --verify "v$previous^{commit}" 2>/dev/null ||
		git log --format=%H -1 --grep="^Version $previous:" 2>/dev/null || true)
	if [ -n "$ref" ]; then
		mkdir "$work/previous"
		git archive "$ref" | tar -x -C "$work/previous"
		cmake -S "$work/previous" -B "$work/previous/build" -G Ninja \
			-DCMAKE_BUILD_TYPE=Release -DLOGINREC_BUILD_TESTS=OFF >/dev/null
		cmake --build "$work/previous/build" --target loginrec >/dev/null
		LOGINREC_PREVIOUS_TOOL="$work/previous/build/tools/loginrec/loginrec"
		export LOGINREC_PREVIOUS_TOOL
	else
		echo "(no release $previous in this clone: no ratios to it)"
	fi
fi

# One core for every program the tool bench runs, so that the paired runs
# share it.
pin=
if command -v taskset >/dev/null; then
	pin="taskset -c $(($(nproc) - 1))"
fi

echo "== the loginrec tool beside the reader's walk (make beside simdjson's read of its input) and release $previous, with the goals (fastest of five runs, each beside its base)"
$pin "$bin/tool_bench"

echo "== JSON libraries on one record line"
"$bin/json_bench" --benchmark_min_time=0.2

echo "== system calls of a walk, per 1,000,000 records (start-up subtracted)"
"$bin/bench_make_file" 1000000 "$work/million"
calls() {
	strace -c -e trace=openat,open,read,fstat,newfstatat,statx,lseek,close \
		-o "$work/strace" "$bin/walk_once" "$1" "$2" >/dev/null
	grep -E '^ *[0-9]' "$work/strace" | awk '$NF != "total" { print $NF, $4 }'
}
for mode in unit floor; do
	calls none "$work/million" >"$work/base"
	calls $mode "$work/million" >"$work/walk"
	echo "-- $mode"
	awk 'NR == FNR { base[$1] = $2; next }
	     { printf "  %-10s %d\n", $1, $2 - base[$1] }' "$work/base" "$work/walk"
done

echo "== instructions per record (Callgrind, 200,000 minus 100,000 records)"
"$bin/bench_make_file" 100000 "$work/small"
"$bin/bench_make_file" 200000 "$work/large"
for mode in unit floor; do
	for f in small large; do
		valgrind --tool=callgrind --callgrind-out-file="$work/cg.$mode.$f" \
			"$bin/walk_once" $mode "$work/$f" >/dev/null 2>"$work/cg.$mode.$f.log"
		eval "ir_$f=\$(grep -E '^summary:' \"$work/cg.$mode.$f\" | awk '{ print \$2 }')"
	done
	# shellcheck disable=SC2154
	echo "$mode $ir_small $ir_large" | awk '{ printf "  %-6s %.2f instructions per record\n", $1, ($3 - $2) / 100000 }'
done
