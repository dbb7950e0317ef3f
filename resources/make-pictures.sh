#!/bin/sh
# Regenerates the game's pictures from nothing but ImageMagick: the two background tiles. The
# outputs are committed; run this only to change their look. The windows' icon is the menu's
# (data/icons, from data/make-icons.sh).
#   BoardTile.png  90 x 87, dark green fine texture (intro and game windows)
#   PanelTile.png  100 x 35, pale grey-lilac woven texture (Options, Hall of Fame, Help)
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
