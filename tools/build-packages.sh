#!/bin/sh
# Builds the binary Debian packages of this source tree (debian/) with dpkg-buildpackage,
# unsigned, and collects them with their .buildinfo and .changes in OUT_FOLDER, which it empties
# first. The page must be built (make ui). The build folder, build/debian, is kept from one run to
# the next (no clean; debhelper's build stamp and list of files are removed), so that a second run
# rebuilds only what changed; the packages' staging folders are made anew each time.
# Usage: tools/build-packages.sh OUT_FOLDER
set -eu
[ $# -eq 1 ] || { echo "usage: $0 OUT_FOLDER" >&2; exit 2; }
out=$(realpath -m "$1")
cd "$(dirname "$0")/.."
rm -rf "$out"
mkdir -p "$out"
source=$(dpkg-parsechangelog --show-field Source)
version=$(dpkg-parsechangelog --show-field Version)
arch=$(dpkg-architecture --query DEB_HOST_ARCH)
rm -f debian/debhelper-build-stamp debian/files
TESSARO_DEB_DIR="$out" dpkg-buildpackage -b --no-pre-clean -us -uc -j"${TESSARO_JOBS:-2}" \
    --buildinfo-option=-u"$out" --buildinfo-file="$out/${source}_${version}_${arch}.buildinfo" \
    --changes-option=-u"$out" --changes-file="$out/${source}_${version}_${arch}.changes"
