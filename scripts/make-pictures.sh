#!/usr/bin/env bash
# Draws the About box pictures (each also at twice its size, @2x, for
# screens scaled beyond 1) and the application icon into ui/resources/.
# The results are committed; run this again only to change the art.
# Needs ImageMagick (convert) and the DejaVu fonts.
set -euo pipefail
cd "$(dirname "$0")/../ui/resources"
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
regular=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
# PNG8 keeps a palette of at most 256 colours.
palette() { convert "$1" -strip -dither None -colors "$2" -define png:exclude-chunks=date,time "png8:$3"; }
# A four-pointed sparkle around cx,cy reaching r pixels out.
star() {
  local x=$1 y=$2 r=$3 w=$(( $3 / 4 + 1 ))
  echo "polygon $x,$((y-r)) $((x+w)),$((y-w)) $((x+r)),$y $((x+w)),$((y+w)) $x,$((y+r)) $((x-w)),$((y+w)) $((x-r)),$y $((x-w)),$((y-w))"
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The product's picture, 210 x 100 at scale $1: an opened crate and the name.
logo() {
  local s=$1
  convert -size $((210 * s))x$((100 * s)) gradient:'#1b2a4a'-'#0e5a6e' \
    -fill '#c8962e' -stroke '#6b4a10' -strokewidth 1 \
    -draw "scale $s,$s polygon 10,46 44,46 44,82 10,82" \
    -fill '#e0b04a' -draw "scale $s,$s polygon 10,46 44,46 54,34 20,34" \
    -fill '#a87a22' -draw "scale $s,$s polygon 44,46 54,34 54,70 44,82" \
    -stroke none -fill '#f6e7a8' -draw "scale $s,$s $(star 26 22 10)" -draw "scale $s,$s $(star 44 14 6)" \
    -fill '#f2c14e' -font "$bold" -pointsize $((31 * s)) -annotate +$((62 * s))+$((58 * s)) 'Trovask' \
    -fill '#bcd6e0' -font "$regular" -pointsize $((10 * s)) -annotate +$((66 * s))+$((76 * s)) 'package export tool' \
    -fill '#2e7f93' -draw "scale $s,$s rectangle 62,82 200,83" \
    "$tmp/trovask.png"
  palette "$tmp/trovask.png" 256 "$2"
}
logo 1 trovask-logo.png
logo 2 trovask-logo@2x.png

# The maker's picture, 39 x 238 at scale $1: an upright banner with the maker's name.
banner() {
  local s=$1
  convert -size $((238 * s))x$((39 * s)) gradient:'#3a0d0d'-'#7a1f14' \
    -fill '#e8c27a' -font "$bold" -pointsize $((19 * s)) -gravity center -annotate +$((12 * s))+0 'OSTRELUND' \
    -gravity west -fill none -stroke '#e8c27a' -strokewidth 2 -draw "scale $s,$s circle 16,19 16,9" \
    -stroke none -fill '#e8c27a' -draw "scale $s,$s polygon 16,12 21,24 11,24" \
    -rotate -90 "$tmp/zelk.png"
  palette "$tmp/zelk.png" 256 "$2"
}
banner 1 ostrelund-banner.png
banner 2 ostrelund-banner@2x.png

# The application icon, drawn on a 32 x 32 grid at $1 pixels a side: the crate.
icon() {
  local s
  s=$(awk -v side="$1" 'BEGIN { printf "%.4f", side / 32 }')
  convert -size "$1x$1" xc:none \
    -fill '#1b2a4a' -draw "scale $s,$s roundrectangle 0,0 31,31 6,6" \
    -fill '#c8962e' -stroke '#6b4a10' -draw "scale $s,$s polygon 6,14 22,14 22,28 6,28" \
    -fill '#e0b04a' -draw "scale $s,$s polygon 6,14 22,14 27,8 11,8" \
    -fill '#a87a22' -draw "scale $s,$s polygon 22,14 27,8 27,22 22,28" \
    -stroke none -fill '#f6e7a8' -draw "scale $s,$s $(star 14 5 4)" \
    "$tmp/icon.png"
  palette "$tmp/icon.png" "$2" "$3"
}
# 16 colours at the window's size; the desktop's icon theme takes every usual size.
icon 32 16 trovask.png
mkdir -p icons
for size in 16 24 32 48 64 128 256; do icon "$size" 256 "icons/trovask-$size.png"; done
# Windows takes the program's icon from an .ico of several sizes (app/trovask.rc).
convert icons/trovask-{16,24,32,48,64,256}.png ../../app/trovask.ico
