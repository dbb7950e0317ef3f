#!/bin/sh
# Regenerates the game's pictures from nothing but ImageMagick: the two background tiles and the
# program icon. The outputs are committed; run this only to change their look.
#   BoardTile.png  90 x 87, dark green fine texture (intro and game windows)
#   PanelTile.png  100 x 35, pale grey-lilac woven texture (Options, Hall of Fame, Help)
#   Quorix.png     32 x 32, 16 colours: "Q" in green and "X" in dark red on white, black frame
# The tiles are drawn as JPEG pictures and kept as the PNG of their decoded pixels: the game then
# needs no JPEG decoder (a plugin and its library, loaded at start-up) to show them.
set -eu
cd "$(dirname "$0")"

# Fixed seeds keep the noise, and so the committed files, the same on every run.
convert -size 90x87 xc:'#0e4a26' -seed 11 -attenuate 0.6 +noise Gaussian \
    -blur 0x0.4 -modulate 100,80 -strip -quality 88 jpg:- | convert jpg:- -strip BoardTile.png

# Woven: alternate 5-pixel squares of horizontal and vertical threads, each thread shaded
# from its middle towards its edges, with a little grain on top.
convert -size 100x35 xc:'#d6d0de' -seed 5 -attenuate 0.25 +noise Gaussian \
    -fx 'sq=mod(floor(i/5)+floor(j/5),2); th=sq ? mod(j,5)/4 : mod(i,5)/4; u*(0.82+0.18*sin(th*3.14159))' \
    -strip -quality 90 jpg:- | convert jpg:- -strip PanelTile.png

convert -size 32x32 xc:black -fill white +antialias -draw 'rectangle 2,2 29,29' -antialias \
    -font Liberation-Sans-Bold -pointsize 19 \
    -fill '#008000' -annotate +3+23 'Q' \
    -fill '#a00000' -annotate +17+23 'X' \
    -colors 16 -strip -define png:bit-depth=4 -define png:color-type=3 Quorix.png
