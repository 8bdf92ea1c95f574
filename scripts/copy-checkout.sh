#!/bin/sh
# Copies the checkout, with its local changes (tracked and untracked files
# that git does not ignore, not the build trees), into the directory DEST.
#   sh scripts/copy-checkout.sh DEST
set -eu
dest=$1
cd "$(dirname "$0")/.."
mkdir -p "$dest"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
	git ls-files -z --cached --others --exclude-standard |
		xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
		tar --null -T - -cf - | tar -C "$dest" -xf -
else
	tar --exclude=./build -cf - . | tar -C "$dest" -xf -
fi
