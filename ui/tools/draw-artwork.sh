#!/usr/bin/env bash
# Draws the maker's icon mark (209 x 209) and wordmark (401 x 101) in the brand colour on a
# transparent background, into static/. Run again after changing the drawing; commit the PNGs.
# Needs ImageMagick 6 and the DejaVu fonts (Debian: imagemagick, fonts-dejavu-core).
set -euo pipefail
cd "$(dirname "$0")/.."

CONVERT=${CONVERT:-/usr/bin/convert}
BRAND='#ba9c5a'
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
# No timestamps or other per-run chunks, so the same drawing gives the same bytes.
PNG_OPTS=(-strip -define png:exclude-chunks=date,time,tIME -define png:color-type=6)

# The mark: a hexagon ring around an "F" built from three bars, the lower bar broken by a
# small pulse, for the signals the units record. Drawn on a 209 x 209 grid.
mark_draw() {
  local s=$1 # scale
  awk -v s="$s" -v brand="$BRAND" 'BEGIN {
    printf "fill none stroke %s stroke-width %.3f stroke-linejoin round ", brand, 14*s
    printf "polygon %.3f,%.3f %.3f,%.3f %.3f,%.3f %.3f,%.3f %.3f,%.3f %.3f,%.3f ",
      104.5*s, 10*s, 186*s, 57*s, 186*s, 152*s, 104.5*s, 199*s, 23*s, 152*s, 23*s, 57*s
    printf "stroke none fill %s ", brand
    printf "rectangle %.3f,%.3f %.3f,%.3f ", 72*s, 54*s, 90*s, 156*s
    printf "rectangle %.3f,%.3f %.3f,%.3f ", 72*s, 54*s, 142*s, 72*s
    printf "fill none stroke %s stroke-width %.3f stroke-linecap round stroke-linejoin round ", brand, 14*s
    printf "polyline %.3f,%.3f %.3f,%.3f %.3f,%.3f %.3f,%.3f %.3f,%.3f %.3f,%.3f",
      81*s, 104*s, 98*s, 104*s, 108*s, 88*s, 118*s, 120*s, 126*s, 104*s, 138*s, 104*s
  }'
}

"$CONVERT" -size 209x209 xc:none -draw "$(mark_draw 1)" "${PNG_OPTS[@]}" PNG32:static/favicon.png

# The wordmark: the mark at 81 px, then the name.
"$CONVERT" -size 401x101 xc:none \
  \( -size 81x81 xc:none -draw "$(mark_draw 0.38756)" \) -geometry +6+10 -composite \
  -font "$FONT" -pointsize 58 -kerning 6 -fill "$BRAND" -annotate +104+73 'FENWIR' \
  "${PNG_OPTS[@]}" PNG32:static/Fenwir-logo.png
