#!/bin/sh
# Makes the default page background install/htdocs/NA/backgrounds/Lumarel.jpg: a pale gradient
# there and back (so long pages tile without a seam) with a faint grain, light enough for black
# text. Needs Debian's imagemagick.
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/install/htdocs/NA/backgrounds/Lumarel.jpg"
mkdir -p "$(dirname "$out")"
/usr/bin/convert -size 1600x600 'gradient:#f6f1e4-#dde7ef' \( +clone -flip \) -append \
  -seed 7 -attenuate 0.15 +noise Gaussian -blur 0x1 \
  -strip -interlace JPEG -quality 82 "$out"
echo "$out"
