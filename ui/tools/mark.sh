# The maker's icon mark, for the scripts that draw it (sourced, not run): a hexagon ring around an
# "F" built from three bars, the lower bar broken by a small pulse, for the signals the units
# record. Drawn on a 209 x 209 grid in the brand colour.
MARK_BRAND='#ba9c5a'

# ImageMagick -draw primitives of the mark scaled by $1 (1 = 209 px).
mark_draw() {
  awk -v s="$1" -v brand="$MARK_BRAND" 'BEGIN {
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

# The same mark as an SVG document, on a square of $1 units with the mark centred at $2 units.
mark_svg() {
  awk -v size="$1" -v inner="$2" -v brand="$MARK_BRAND" 'BEGIN {
    s = inner / 209; o = (size - inner) / 2
    printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n", size, size, size, size
    printf "  <g transform=\"translate(%g %g) scale(%g)\" fill=\"none\" stroke=\"%s\" stroke-width=\"14\" stroke-linejoin=\"round\">\n", o, o, s, brand
    printf "    <polygon points=\"104.5,10 186,57 186,152 104.5,199 23,152 23,57\"/>\n"
    printf "    <path d=\"M72,54H142V72H90V156H72Z\" fill=\"%s\" stroke=\"none\"/>\n", brand
    printf "    <polyline points=\"81,104 98,104 108,88 118,120 126,104 138,104\" stroke-linecap=\"round\"/>\n"
    printf "  </g>\n</svg>\n"
  }'
}
