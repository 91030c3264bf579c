#!/usr/bin/env bash
# Draws the program's icons from the page's icon mark (ui/tools/mark.sh), each at the size it is
# installed at, never scaled from another picture:
#   icons/io.fenwir.tessaro.svg                 the scalable desktop icon
#   icons/hicolor/<n>x<n>/io.fenwir.tessaro.png the desktop icon at each size
#   icons/icon.png (256 x 256), icons/icon.ico, icons/icon.icns   for the other systems' bundles
# Run again after the mark changes; commit the results.
# Needs ImageMagick 6 and icnsutils (png2icns).
set -euo pipefail
cd "$(dirname "$0")"

CONVERT=${CONVERT:-/usr/bin/convert}
source ../ui/tools/mark.sh
ID=io.fenwir.tessaro
SIZES=(16 24 32 48 64 128 256)
# No timestamps or other per-run chunks, so the same mark gives the same bytes.
PNG_OPTS=(-strip -define png:exclude-chunks=date,time,tIME -define png:color-type=6)

# The mark centred on a transparent square with a small margin.
inner() { echo "$(( $1 * 15 / 16 ))"; }

mark_svg 256 "$(inner 256)" > "icons/$ID.svg"
for size in "${SIZES[@]}"; do
  mkdir -p "icons/hicolor/${size}x${size}"
  offset=$(( (size - $(inner "$size")) / 2 ))
  "$CONVERT" -size "${size}x${size}" xc:none \
    \( -size "$(inner "$size")x$(inner "$size")" xc:none -draw "$(mark_draw "$(awk -v n="$(inner "$size")" 'BEGIN { print n / 209 }')")" \) \
    -geometry "+${offset}+${offset}" -composite "${PNG_OPTS[@]}" "PNG32:icons/hicolor/${size}x${size}/$ID.png"
done

png() { echo "icons/hicolor/$1x$1/$ID.png"; }
cp "$(png 256)" icons/icon.png
"$CONVERT" "$(png 16)" "$(png 32)" "$(png 48)" "$(png 256)" icons/icon.ico
png2icns icons/icon.icns "$(png 16)" "$(png 32)" "$(png 48)" "$(png 128)" "$(png 256)" >/dev/null
