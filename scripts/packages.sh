#!/bin/sh
# Builds the Debian source and binary packages from a copy of the
# checkout (dpkg-buildpackage writes beside the source tree, so the copy
# keeps that out of the checkout's parent), checks them with lintian,
# unpacks them into a scratch root and builds the C and C++ consumers
# against what they hold, then runs the autopkgtests (debian/tests)
# against the packages' files.
#   sh scripts/packages.sh [OUTPUT_DIR]
# The test suite is skipped inside the package build unless
# LOGINREC_PACKAGE_TESTS=1, as CI sets it; DEB_BUILD_OPTIONS is passed on.
set -eu
cd "$(dirname "$0")/.."
src=$(pwd)
version=$(sed -n '1s/^loginrec (\([^)]*\)).*/\1/p' debian/changelog)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# lintian and the package build leave their scratch files here, not in /tmp.
TMPDIR="$work/tmp"
mkdir "$TMPDIR"
export TMPDIR
out=${1:-$work/out}
mkdir -p "$out"

tree="$work/loginrec-$version"
sh scripts/copy-checkout.sh "$tree"

profile=""
if [ "${LOGINREC_PACKAGE_TESTS:-0}" != 1 ]; then
	profile="-Pnocheck"
	DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
	export DEB_BUILD_OPTIONS
fi
echo "== dpkg-buildpackage"
(cd "$tree" && dpkg-buildpackage -F -us -uc $profile) >"$work/build.log" 2>&1 ||
	{ tail -n 60 "$work/build.log"; exit 1; }
grep -E "tests passed|tests failed" "$work/build.log" || true
changes=$(ls "$work"/loginrec_"$version"_*.changes)

echo "== lintian -EvIL +pedantic"
# Every tag, experimental and pedantic ones too, fails but the one that
# docs/debian.md explains.
lintian --fail-on error,warning -EvIL +pedantic "$changes" >"$work/lintian.log" 2>&1 ||
	{ cat "$work/lintian.log"; exit 1; }
grep -E '^[A-Z]: ' "$work/lintian.log" | tee "$work/tags"
if grep -v -E '^(N|I: libutmp1: hardening-no-fortify-functions \[[^]]*\]$)' "$work/tags"; then
	echo "packages.sh: lintian tags beyond the one documented in docs/debian.md" >&2
	exit 1
fi

echo "== the packages' contents, unpacked"
root="$work/root"
for deb in "$work"/*.deb; do
	case $deb in *-dbgsym_*) continue ;; esac
	dpkg-deb -x "$deb" "$root"
done
# The .changes file and every file it names, debug symbols and build
# information included, so that upload tools and lintian accept it.
cp "$changes" "$out/"
sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$changes" |
	while read -r f; do cp "$work/$f" "$out/"; done
echo "== no file that an installed package already holds"
# Prints the installed packages that hold any file of the unpacked root.
owners() {
	(cd "$root" && find . ! -type d) | sed 's|^\.||' | while read -r f; do
		dpkg-query -S "$f" 2>/dev/null || true
	done
}
clashes=$(owners | grep -v -E '^(libutmp1|libutmp-dev|loginrec)(:[a-z0-9]+)?: ') || true
if [ -n "$clashes" ]; then
	echo "packages.sh: files that installed packages hold already:" >&2
	echo "$clashes" >&2
	exit 1
fi
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
# Outside the system's library path, the unpacked library is found
# through the environment, as it would be from the system's path.
LD_LIBRARY_PATH="$root/usr/lib/$multiarch${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export LD_LIBRARY_PATH
cmake -DTREE="$root/usr" -DSOURCE_DIR="$src" -DWORK_DIR="$work/consumers" \
	-DSAMPLE="$root/usr/lib/$multiarch/loginrec/sample.utmp" \
	-DCXX=g++ -DCC=gcc -DREADELF=readelf -DNM=nm -P cmake/checks/TestInstall.cmake

echo "== the autopkgtests"
# As if the packages were installed, and without installing them: each
# test runs in a mount namespace of its own, where /usr is the packages'
# files laid over the system's.  That takes root.
if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
	for t in $(sed -n 's/^Tests: *//p' debian/tests/control); do
		tmp=$(mktemp -d -p "$work")
		AUTOPKGTEST_TMP=$tmp unshare --mount sh -c '
			mount -t overlay overlay -o "lowerdir=$1/usr:/usr" /usr &&
			exec "$2"' sh "$root" "$src/debian/tests/$t"
	done
else
	echo "packages.sh: the autopkgtests need root and mount namespaces; not run"
fi
[ $# -eq 0 ] || echo "packages in $out"
