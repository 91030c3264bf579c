#!/usr/bin/env bash
# Draws the maker's icon mark (209 x 209) and wordmark (401 x 101) in the brand colour on a
# transparent background, into static/. Run again after changing the drawing; commit the PNGs.
# Needs ImageMagick 6 and the DejaVu fonts (Debian: imagemagick, fonts-dejavu-core).
set -euo pipefail
cd "$(dirname "$0")/.."

CONVERT=${CONVERT:-/usr/bin/convert}
source tools/mark.sh
BRAND=$MARK_BRAND
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
# No timestamps or other per-run chunks, so the same drawing gives the same bytes.
PNG_OPTS=(-strip -define png:exclude-chunks=date,time,tIME -define png:color-type=6)

"$CONVERT" -size 209x209 xc:none -draw "$(mark_draw 1)" "${PNG_OPTS[@]}" PNG32:static/favicon.png

# The wordmark: the mark at 81 px, then the name.
"$CONVERT" -size 401x101 xc:none \
  \( -size 81x81 xc:none -draw "$(mark_draw 0.38756)" \) -geometry +6+10 -composite \
  -font "$FONT" -pointsize 58 -kerning 6 -fill "$BRAND" -annotate +104+73 'FENWIR' \
  "${PNG_OPTS[@]}" PNG32:static/Fenwir-logo.png
