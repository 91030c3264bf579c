#!/bin/sh
# Builds the Debian source package (.dsc and .tar.xz) into OUT_FOLDER, which it empties first:
# the files git tracks, as they are in the work tree. Not the built page: building the packages
# from it needs ui/build made first (docs/building.md).
# Usage: tools/build-source-package.sh OUT_FOLDER
set -eu
[ $# -eq 1 ] || { echo "usage: $0 OUT_FOLDER" >&2; exit 2; }
out=$(realpath -m "$1")
cd "$(dirname "$0")/.."
source=$(dpkg-parsechangelog --show-field Source)
version=$(dpkg-parsechangelog --show-field Version)
tree="$out/$source-$version"
rm -rf "$out"
mkdir -p "$tree"
git ls-files -z | xargs -0 cp --parents --no-dereference -t "$tree"
cd "$out"
dpkg-source --build "$source-$version"
rm -rf "$tree"
