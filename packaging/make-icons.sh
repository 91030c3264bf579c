#!/usr/bin/env bash
# Makes the program's icons from the page's icon mark (ui/static/favicon.png, 209 x 209):
# icons/icon.png (256 x 256, also the Linux desktop icon), icons/icon.ico and icons/icon.icns.
# Run again after the mark changes; commit the results.
# Needs ImageMagick 6 and icnsutils (png2icns).
set -euo pipefail
cd "$(dirname "$0")"

CONVERT=${CONVERT:-/usr/bin/convert}
MARK=../ui/static/favicon.png
# No timestamps or other per-run chunks, so the same mark gives the same bytes.
PNG_OPTS=(-strip -define png:exclude-chunks=date,time,tIME -define png:color-type=6)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each size from the mark itself, centred on a transparent square with a small margin.
for size in 16 32 48 128 256; do
  inner=$(( size * 15 / 16 ))
  "$CONVERT" "$MARK" -background none -filter Lanczos -resize "${inner}x${inner}" \
    -gravity center -extent "${size}x${size}" "${PNG_OPTS[@]}" "PNG32:$work/$size.png"
done

cp "$work/256.png" icons/icon.png
"$CONVERT" "$work/16.png" "$work/32.png" "$work/48.png" "$work/256.png" icons/icon.ico
png2icns icons/icon.icns "$work/16.png" "$work/32.png" "$work/48.png" "$work/128.png" "$work/256.png" >/dev/null
