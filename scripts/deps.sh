#!/bin/sh
# Installs the Debian packages the build and the tests need, if any are
# missing.  Runs apt-get as root, or through sudo.
set -eu

packages="cmake ninja-build gcc g++ clang clang-format clang-tidy lld
libgtest-dev googletest libbenchmark-dev libcli11-dev libfmt-dev
nlohmann-json3-dev rapidjson-dev libsimdjson-dev libclang-rt-14-dev qemu-user g++-12-powerpc-linux-gnu
mandoc gcovr valgrind cppcheck strace pkg-config binutils make
abigail-tools build-essential debhelper dpkg-dev lintian"

missing=""
for p in $packages; do
	if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
		missing="$missing $p"
	fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
	sudo=""
elif command -v sudo >/dev/null 2>&1; then
	sudo="sudo"
else
	echo "deps.sh: please install:$missing" >&2
	exit 1
fi
echo "deps.sh: installing:$missing" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
# shellcheck disable=SC2086
$sudo apt-get install -y --no-install-recommends $missing
