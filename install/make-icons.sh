#!/bin/sh
# Draws the page furniture under install/htdocs/NA/icons/: the file-type icons of Mervane.cfg, the
# buttons at the foot of the listing and administration pages, and the logo of the about pages.
# Our own artwork, simple shapes and labels; the GIFs are committed, so run this only to change
# them. Needs Debian's imagemagick and fonts-dejavu-core.
#
# GIF keeps one transparent colour and no partial transparency, so every picture is drawn smooth
# over the pale page background colour and only that exact colour is then made transparent: the
# soft edges blend into the default page background instead of showing a dark fringe.
set -eu
out="$(cd "$(dirname "$0")" && pwd)/htdocs/NA/icons"
mkdir -p "$out"
im=/usr/bin/convert
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
page='#eceae3'   # between the two tones of the default background
ink='#3a3f4b'

# finish NAME: turns the drawing in $work/draw.png into NAME.gif with the page colour transparent.
finish() {
  "$im" "$work/draw.png" -background "$page" -alpha remove -alpha off \
    -fill "$page" -fuzz 0 -transparent "$page" +repage "$out/$1.gif"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- File-type icons, 32 x 32 ----
icon() {
  name=$1
  shift
  "$im" -size 32x32 xc:none -stroke "$ink" -strokewidth 1.2 "$@" "$work/draw.png"
  finish "$name"
}

# A sheet of paper with a folded corner, under what the caller draws on it.
doc() {
  name=$1
  shift
  icon "$name" -fill '#ffffff' -draw 'polygon 7,3 20,3 26,9 26,29 7,29' \
    -fill '#d9dde6' -draw 'polygon 20,3 20,9 26,9' "$@"
}

icon Folder \
  -fill '#e9b949' -draw 'roundrectangle 3,6 14,12 2,2' \
  -fill '#f4cc62' -draw 'roundrectangle 3,9 29,27 2,2'

icon FolderOpen \
  -fill '#d9a53a' -draw 'roundrectangle 3,6 14,12 2,2' \
  -fill '#e9b949' -draw 'roundrectangle 3,9 27,27 2,2' \
  -fill '#fbdc83' -draw 'polygon 8,14 31,14 27,27 3,27'

icon Camera \
  -fill '#5b6374' -draw 'roundrectangle 2,9 29,27 3,3' \
  -fill '#5b6374' -draw 'roundrectangle 10,5 20,10 1,1' \
  -fill '#dfe6f2' -draw 'circle 16,18 16,11' \
  -fill '#2f6fb5' -draw 'circle 16,18 16,14' \
  -stroke none -fill '#ffffff' -draw 'circle 14,16 14,15' \
  -fill '#f2d65b' -draw 'rectangle 23,11 26,13'

icon Download \
  -fill '#3f9b4a' -draw 'polygon 12,3 20,3 20,14 26,14 16,24 6,14 12,14' \
  -fill '#8a93a3' -draw 'roundrectangle 4,25 28,29 1,1'

icon Music \
  -fill "$ink" -draw 'polygon 11,8 27,4 27,8 11,12' \
  -strokewidth 2 -draw 'line 12,9 12,23' -draw 'line 26,5 26,20' \
  -strokewidth 1 -fill '#7a4fc2' -draw 'ellipse 9,24 4,3 0,360' -draw 'ellipse 23,21 4,3 0,360'

icon Movie \
  -fill '#2e323b' -draw 'rectangle 3,5 28,27' \
  -stroke none -fill '#ffffff' \
  -draw 'rectangle 5,7 7,9' -draw 'rectangle 5,12 7,14' -draw 'rectangle 5,17 7,19' \
  -draw 'rectangle 5,22 7,24' -draw 'rectangle 24,7 26,9' -draw 'rectangle 24,12 26,14' \
  -draw 'rectangle 24,17 26,19' -draw 'rectangle 24,22 26,24' \
  -fill '#8fc1ee' -draw 'rectangle 10,7 21,15' -fill '#f0b35a' -draw 'rectangle 10,17 21,25'

doc Document -strokewidth 1 -stroke '#8a93a3' \
  -draw 'line 10,13 22,13' -draw 'line 10,17 22,17' -draw 'line 10,21 22,21' \
  -draw 'line 10,25 18,25'

doc Spreadsheet -strokewidth 1 -stroke '#3f9b4a' -fill none \
  -draw 'rectangle 9,12 24,26' -draw 'line 9,17 24,17' -draw 'line 9,22 24,22' \
  -draw 'line 15,12 15,26'

doc UnknownDoc -stroke none -fill '#2f6fb5' -font "$font" -pointsize 16 \
  -draw 'text 11,26 "?"'

# A gradient panel WxH with rounded corners of radius R, for the caller to draw on.
panel() {
  w=$1 h=$2 r=$3 top=$4 bottom=$5
  shift 5
  "$im" -size "${w}x${h}" "gradient:$top-$bottom" \
    \( +clone -alpha transparent -fill white -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) $r,$r" \) \
    -alpha set -compose DstIn -composite -compose over \
    -fill none -stroke "$ink" -strokewidth 1 \
    -draw "roundrectangle 0.5,0.5 $((w - 1)).5,$((h - 1)).5 $r,$r" -stroke none \
    "$@" "$work/draw.png"
}

# ---- Buttons, 24 high, as wide as their label ----
button() {
  name=$1 label=$2 top=$3 bottom=$4
  width=$("$im" -font "$font" -pointsize 12 label:"$label" -format '%w' info:)
  panel $((width + 26)) 24 7 "$top" "$bottom" \
    -fill '#ffffff' -font "$font" -pointsize 12 -gravity center -annotate +0+0 "$label"
  finish "$name"
}

# The listing's foot: home, search, password, help, FAQ, about.
button HomeButton 'Home' '#5c8fd6' '#2c5aa0'
button SearchButton 'Search' '#5c8fd6' '#2c5aa0'
button PasswordButton 'Password' '#5c8fd6' '#2c5aa0'
button HelpButton 'Help' '#5fb36a' '#2f7d3a'
button FAQButton 'FAQ' '#5fb36a' '#2f7d3a'
button AboutButton 'About' '#8c8f99' '#565a66'
# The administration pages' foot.
button ConfigurationHomeButton 'Admin Home' '#d98a4a' '#a65a1f'
button DocsButton 'Docs' '#5fb36a' '#2f7d3a'
button BackToPageSetupButton 'Back to Page Setup' '#d98a4a' '#a65a1f'
button BackToUserAccountManagerButton 'Back to User Accounts' '#d98a4a' '#a65a1f'

# ---- Logo of the about pages, 300 x 227 ----
panel 300 227 22 '#2c5aa0' '#173a6b' \
  -fill '#ffffff' -draw 'circle 150,78 150,30' \
  -fill '#2c5aa0' -draw 'polygon 136,52 136,104 178,78' \
  -fill '#f4cc62' -draw 'circle 82,58 82,46' -fill '#cfe0f7' -draw 'circle 218,98 218,88' \
  -fill '#ffffff' -font "$font" -pointsize 40 -gravity north -annotate +0+134 'Lumarel' \
  -fill '#cfe0f7' -pointsize 15 -annotate +0+186 'Streaming Media Server'
finish Logo-Large

ls "$out"
