#!/bin/sh
# Builds the binary Debian packages of this source tree (debian/) with dpkg-buildpackage,
# unsigned, and collects them with their .buildinfo and .changes in OUT_FOLDER, which it empties
# first. The page must be built (make ui).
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
TESSARO_DEB_DIR="$out" dpkg-buildpackage -b -us -uc -j"${TESSARO_JOBS:-2}" \
    --buildinfo-option=-u"$out" --buildinfo-file="$out/${source}_${version}_${arch}.buildinfo" \
    --changes-option=-u"$out" --changes-file="$out/${source}_${version}_${arch}.changes"
