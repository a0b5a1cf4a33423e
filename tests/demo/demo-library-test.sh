#!/usr/bin/env bash
# Makes the demo library in a temporary folder and checks that it holds what the demo promises:
# photographs of camera size in each gallery format (one portrait, one greyscale, one WebP), a
# palette GIF, real MP3, WAV, FLAC and video files of a few seconds (an MP4 with its index at the
# end), album art, notes, a folder's own page texts, a folder named with "&" and an apostrophe,
# and a folder the default Omit value hides. A second run leaves the library as it is.
#
#   demo-library-test.sh REPOSITORY
set -uo pipefail
repo=${1:?repository folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

media="$work/htdocs/Media"
bash "$repo/scripts/lib/demo-library.sh" "$media" || { echo "FAIL: the script failed" >&2; exit 1; }

# picture FILE FORMAT MIN_MEGAPIXELS [portrait] [grey] [palette]
picture() {
  local file="$media/$1" format=$2 min=$3 info w h
  shift 3
  info=$(identify -format '%m %w %h %[type]\n' "$file" 2>/dev/null | head -n1) || true
  [ -n "$info" ] || { fail "$1 is not a picture"; return; }
  read -r fmt w h type <<<"$info"
  [ "$fmt" = "$format" ] || fail "$1 is $fmt, not $format"
  ((w * h >= min * 1000000)) || fail "$1 has only ${w}x${h}"
  for want in "$@"; do
    case $want in
      portrait) ((h > w)) || fail "$1 is not portrait (${w}x${h})" ;;
      grey) [[ $type == Grayscale ]] || fail "$1 is $type, not greyscale" ;;
      palette) [[ $type == Palette* ]] || fail "$1 is $type, not a palette picture" ;;
    esac
  done
  # Photographs look like pictures, not like flat colour.
  local spread
  spread=$(convert "$file" -colorspace Gray -format '%[fx:standard_deviation]' info: 2>/dev/null)
  awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "$1 is nearly flat (deviation $spread)"
}

coast="Photos/Coast Trip 2024"
picture "$coast/Harbour at Dawn.jpg" JPEG 6
picture "$coast/Cliff Path.jpg" JPEG 3 portrait
picture "$coast/Beach  Day.jpg" JPEG 3
picture "$coast/Harbour in Grey.jpg" JPEG 3 grey
picture "$coast/Lighthouse.png" PNG 3
picture "$coast/Old Harbour Map.tif" TIFF 2
picture "$coast/Sunset Panorama.bmp" BMP 1
picture "$coast/Signal Flags.gif" GIF 0 palette
picture "$coast/Rock Pool.webp" WEBP 3
picture "$coast/ArtWork.jpg" JPEG 0
picture "Photos/Anna & Tom's Garden Party/Garden Party 03.jpg" JPEG 1 portrait
[ "$(ls "$media/Photos/Anna & Tom's Garden Party" | grep -c '\.jpg$')" -gt 12 ] ||
  fail "the garden album does not fill more than one gallery page"
[ -f "$media/Photos/Incomplete Uploads/Half Sent.jpg" ] || fail "no omitted folder"
grep -q 'Signal%20Flags.gif' "$media/$coast/Details.txt" || fail "the coast notes do not show the GIF"

# media FILE CODEC MIN_SECONDS MAX_SECONDS
media() {
  local file="$media/$1" codecs duration
  codecs=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$file" | tr '\n' ' ')
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")
  [[ " $codecs" == *" $2 "* ]] || fail "$1 holds '$codecs', not $2"
  awk -v d="${duration:-0}" -v lo="$3" -v hi="$4" 'BEGIN { exit !(d >= lo && d <= hi) }' ||
    fail "$1 lasts ${duration:-nothing} seconds"
}
media "Music/Night Drive/01 City Lights.mp3" mp3 3 10
media "Music/Night Drive/02 My  Song.mp3" mp3 3 10
media "Music/Field Recordings/Rain on the Roof.wav" pcm_s16le 2 10
media "Video/Test Patterns/Colour Bars.mpg" mpeg1video 2 10
media "Video/Test Patterns/Counting Clock.avi" msmpeg4v2 2 10
media "Video/Test Patterns/Mandelbrot Zoom.wmv" wmv2 2 10
media "Music/Field Recordings/Wind Chimes.flac" flac 3 10
media "Video/Phone Clips/Harbour Walk.mp4" h264 3 10
# The phone clip keeps its index after the media data, as a phone writes it.
phone="$media/Video/Phone Clips/Harbour Walk.mp4"
moov=$(LC_ALL=C grep -obUa -m1 moov "$phone" | head -n1 | cut -d: -f1)
mdat=$(LC_ALL=C grep -obUa -m1 mdat "$phone" | head -n1 | cut -d: -f1)
[ -n "$moov" ] && [ -n "$mdat" ] && ((moov > mdat)) || fail "the MP4's index is not at its end"
for clip in "$media"/Video/*/*; do
  (($(stat -c %s "$clip") < 2000000)) || fail "$clip is not small"
done

night="$media/Music/Night Drive"
[ -f "$night/ArtWork.jpg" ] && [ -f "$night/Details.txt" ] || fail "Night Drive lacks art or notes"
for key in TITLE Header Footer MetaTag; do
  grep -q "^$key *= *\"" "$night/PageInfo.conf" || fail "Night Drive's PageInfo.conf has no $key"
done
[ -f "$media/Welcome.txt" ] || fail "no text file at the top"

# A second run finds the library and keeps it.
stamp=$(stat -c %Y "$media/$coast/Harbour at Dawn.jpg")
touch -d '2001-01-01' "$media/$coast/Harbour at Dawn.jpg"
bash "$repo/scripts/lib/demo-library.sh" "$media" | grep -q 'left as it is' || fail "second run did not say so"
[ "$(stat -c %Y "$media/$coast/Harbour at Dawn.jpg")" != "$stamp" ] || fail "second run made the library again"
ls -A "$work/htdocs" | grep -q '^\.demo-library' && fail "a work folder was left behind"

[ $failures -eq 0 ] && echo "demo library: every kind of sample file is there"
exit $((failures > 0))
