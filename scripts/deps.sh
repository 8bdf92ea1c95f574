#!/bin/sh
# Installs the Debian packages that are missing, if any:
#   sh scripts/deps.sh sample   what the release build of the tool needs
#   sh scripts/deps.sh          everything the builds and the tests need
# Runs apt-get as root, or through sudo.
set -eu

sample="cmake ninja-build gcc g++ libcli11-dev libfmt-dev rapidjson-dev
zlib1g-dev liblzma-dev libzstd-dev pkg-config"
packages="$sample clang clang-format clang-tidy lld
libgtest-dev googletest libbenchmark-dev
nlohmann-json3-dev libsimdjson-dev libclang-rt-14-dev qemu-user g++-12-powerpc-linux-gnu
binutils-source xz-utils zstd
mandoc groff-base gcovr valgrind cppcheck strace pkg-config binutils make jq sqlite3 gzip
abigail-tools build-essential debhelper dpkg-dev lintian
bash-completion zsh fish tzdata"
[ "${1:-all}" = sample ] && packages=$sample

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
echo "deps.sh: installing$missing" >&2
export DEBIAN_FRONTEND=noninteractive
echo "deps.sh: apt-get update" >&2
$sudo apt-get update >/dev/null
echo "deps.sh: apt-get install (this takes a while)" >&2
# shellcheck disable=SC2086
$sudo apt-get install -y --no-install-recommends $missing >/dev/null
echo "deps.sh: done" >&2
