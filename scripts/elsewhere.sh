#!/bin/sh
# Runs the dev suite, less the exhaustive tests, from a copy of the
# checkout in a fresh private directory whose path holds a space, as
# users clone into ~/ or a mktemp -d directory.
set -eu
cd "$(dirname "$0")/.."
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
copy="$top/with space/loginrec"
mkdir -p "$copy"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
	git ls-files -z --cached --others --exclude-standard |
		xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
		tar --null -T - -cf - | tar -C "$copy" -xf -
else
	tar --exclude=./build -cf - . | tar -C "$copy" -xf -
fi
cd "$copy"
cmake --preset dev >/dev/null
cmake --build --preset dev >/dev/null
ctest --preset dev -LE exhaustive
