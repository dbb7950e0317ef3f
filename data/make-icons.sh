#!/bin/sh
# Renders the hicolor PNG icons from the scalable one. The outputs are committed; run this only
# after changing the SVG. Needs rsvg-convert (Debian package librsvg2-bin).
set -eu
cd "$(dirname "$0")/icons"
id=example.brindlewick.Quorix
for size in 16 22 32 48 64 128 256; do
    mkdir -p "${size}x${size}"
    rsvg-convert --width "$size" --height "$size" --format png --output "${size}x${size}/$id.png" "scalable/$id.svg"
done
