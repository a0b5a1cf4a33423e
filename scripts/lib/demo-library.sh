#!/usr/bin/env bash
# The demo's sample library, made on this computer with ImageMagick, sox and ffmpeg (nothing is
# downloaded): albums of photographs of camera size in every picture format the gallery shows,
# music folders with album art, notes and their own page texts, short video clips (a phone's MP4
# among them), FLAC and WebP, a folder whose
# name holds "&" and an apostrophe, and a folder that the default Omit value ("INCOMPLETE") hides.
#
#   scripts/lib/demo-library.sh MEDIA_ROOT      (an installation's htdocs/Media)
#
# or, sourced:  make_demo_library MEDIA_ROOT
#
# A MEDIA_ROOT that already holds anything is left as it is. The library is made in a hidden
# folder beside it and renamed into place when complete, so an interrupted run leaves no half
# library behind. The last component of MEDIA_ROOT is taken as the library's URL (/Media).

# One picture: a plasma sky over hills and a sunlit ground with scattered blossoms and a label.
# The seed decides the shapes, so a picture comes out the same on every run.
#   demo_picture WIDTH HEIGHT SEED SKY GROUND LABEL OUT [extra convert options before OUT]
demo_picture() {
  local w=$1 h=$2 seed=$3 sky=$4 ground=$5 label=$6 out=$7
  shift 7
  RANDOM=$seed
  local horizon=$((h * (45 + RANDOM % 20) / 100))
  local hills="0,$horizon" x=0 step=$((w / 6))
  while [ $x -le $w ]; do
    hills+=" $x,$((horizon - h / 20 - RANDOM % (h / 6)))"
    x=$((x + step))
  done
  hills+=" $w,$((horizon + h / 40)) 0,$((horizon + h / 40))"
  local sunx=$((w / 5 + RANDOM % (w * 3 / 5))) suny=$((horizon - h / 8 - RANDOM % (h / 6)))
  local blossoms="" i cx cy cr
  for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14; do
    cx=$((RANDOM % w)) cy=$((horizon + h / 10 + RANDOM % (h - horizon - h / 8)))
    cr=$((h / 90 + RANDOM % (h / 45)))
    blossoms+=" circle $cx,$cy $((cx + cr)),$cy"
  done
  convert -seed "$seed" -size "320x$((320 * horizon / w + 1))" plasma:"$sky" -blur 0x4 \
    -modulate 100,55 -resize "${w}x${horizon}!" \
    \( -size "${w}x$((h - horizon))" gradient:"$ground" \) -append +repage \
    -fill '#ffe3a0' -draw "circle $sunx,$suny $((sunx + h / 16)),$suny" \
    -fill '#27352b' -draw "polygon $hills" \
    -fill '#f3d35a' -stroke '#8a6d10' -strokewidth $((h / 600 + 1)) -draw "$blossoms" \
    -stroke none -font DejaVu-Sans-Bold -pointsize $((h / 28)) -fill '#ffffffd8' \
    -gravity southwest -annotate +$((w / 40))+$((h / 40)) "$label" -alpha off -depth 8 "$@" "$out"
}

# A photograph as a camera would write it: grain, JPEG.
demo_photo() {
  local w=$1 h=$2 seed=$3 sky=$4 ground=$5 label=$6 out=$7
  shift 7
  demo_picture "$w" "$h" "$seed" "$sky" "$ground" "$label" "$out" \
    -attenuate 0.3 +noise Gaussian "$@" -quality 86
}

# Short sounds: a plucked arpeggio (ffmpeg's expression source), as MP3.
#   demo_tune SECONDS ROOT_HZ STEP OUT
demo_tune() {
  local seconds=$1 root=$2 step=$3 out=$4
  ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi \
    -i "aevalsrc='0.35*sin(2*PI*t*$root*pow(2,$step*floor(mod(t*4,8))/12))*exp(-5*mod(t,0.25))':s=44100:d=$seconds" \
    -ac 2 -c:a libmp3lame -b:a 128k "$out"
}

# A short clip: a test picture source with a tone.
#   demo_clip SOURCE SECONDS TONE_HZ OUT [codec options]
demo_clip() {
  local source=$1 seconds=$2 tone=$3 out=$4
  shift 4
  ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "$source" \
    -f lavfi -i "sine=frequency=$tone:duration=$seconds" -t "$seconds" "$@" "$out"
}

demo_coast_album() {
  local album="$1/Photos/Coast Trip 2024" url=$2
  mkdir -p "$album"
  demo_photo 4000 3000 7 '#7fb2e5-#f6c28b' '#2f5f7a-#0b2436' 'Harbour at Dawn' "$album/Harbour at Dawn.jpg"
  demo_photo 2000 3000 11 '#8ab4f8-#fde2e4' '#3d6b3a-#16301a' 'Cliff Path' "$album/Cliff Path.jpg"
  demo_photo 3000 2000 23 '#9cc9f0-#fff4d6' '#e9d7a5-#b89b5e' 'Beach Day' "$album/Beach  Day.jpg"
  demo_photo 3000 2000 7 '#7fb2e5-#f6c28b' '#2f5f7a-#0b2436' 'Harbour in Grey' \
    "$album/Harbour in Grey.jpg" -colorspace Gray
  demo_picture 2400 1600 31 '#f7b267-#f4845f' '#2f5f7a-#0b2436' 'Lighthouse' "$album/Lighthouse.png"
  demo_picture 2000 1500 37 '#e8d8b0-#c9b27c' '#a68a55-#6b5530' 'Old Harbour Map' \
    "$album/Old Harbour Map.tif" -sepia-tone 70% -compress LZW
  demo_picture 2400 800 41 '#ff9966-#5b3a8c' '#2f5f7a-#0b2436' 'Sunset Panorama' \
    "$album/Sunset Panorama.bmp" -type TrueColor
  # WebP, as phones and web pages save pictures today.
  demo_photo 2400 1600 47 '#bde0fe-#ffffff' '#7a9e7e-#31493c' 'Rock Pool' "$album/Rock Pool.webp"
  # GIF is not a gallery type; the album's notes show it, as notes may hold any HTML.
  demo_picture 800 600 43 '#ffffff-#88ccff' '#2f5f7a-#0b2436' 'Signal Flags' \
    "$album/Signal Flags.gif" -colors 32
  # Album art is shown at its own size in a header row 242 pixels high: 240 by 240 fits it.
  demo_picture 240 240 7 '#7fb2e5-#f6c28b' '#2f5f7a-#0b2436' 'Coast 2024' "$album/ArtWork.jpg" -quality 85
  cat >"$album/Details.txt" <<NOTES
Four days along the coast, in every picture format the gallery knows:
JPEG (one of them greyscale), PNG, TIFF and BMP.
<img src="$url/Photos/Coast%20Trip%202024/Signal%20Flags.gif" width="200" alt="Signal Flags">
The signal flags above are a palette GIF, shown by these notes.
NOTES
}

demo_garden_album() {
  local album="$1/Photos/Anna & Tom's Garden Party" i w h
  mkdir -p "$album"
  # Fourteen pictures: more than one gallery page of the default four rows of three.
  for i in $(seq 1 14); do
    if ((i % 3 == 0)); then w=1200 h=1600; else w=1600 h=1200; fi
    demo_photo $w $h $((100 + i)) '#a1c4fd-#c2e9fb' '#5a9e4b-#234d1f' "Garden Party $i" \
      "$album/Garden Party $(printf %02d "$i").jpg"
  done
  # A folder the default Omit value hides from every listing.
  mkdir -p "$1/Photos/Incomplete Uploads"
  demo_photo 800 600 99 '#cccccc-#999999' '#666666-#333333' 'Half sent' \
    "$1/Photos/Incomplete Uploads/Half Sent.jpg"
}

demo_music_and_video() {
  local root=$1
  local album="$root/Music/Night Drive"
  mkdir -p "$album" "$root/Music/Field Recordings" "$root/Video/Test Patterns"
  demo_tune 6 220 3 "$album/01 City Lights.mp3"
  demo_tune 5 196 4 "$album/02 My  Song.mp3"
  demo_tune 7 165 5 "$album/03 Last Exit.mp3"
  demo_picture 240 240 61 '#0f2027-#2c5364' '#203a43-#0f2027' 'Night Drive' "$album/ArtWork.jpg" -quality 85
  cat >"$album/Details.txt" <<'NOTES'
Night Drive: three short tracks synthesised for the demo.
Tick the boxes and press Play Selections for a playlist, or click a title to play one track.
NOTES
  cat >"$album/PageInfo.conf" <<'CONF'
// This folder's own page texts: they override the site-wide PageInfo.conf here only (so the
// footer repeats the site footer's link to the phone style sheet).
TITLE   = "Night Drive - demo album"
Header  = "Night Drive<br><font size='3'>an album with its own title, header, footer and tags</font>"
Footer  = "Night Drive is made by the demo on your computer; no track is downloaded.<link rel='stylesheet' href='/NA/SmallScreens.css'>"
MetaTag = "keywords=night drive, demo, synthesised"
MetaTag = "description=A demo album with its own page texts"
CONF
  sox -n -r 22050 -c 1 -b 16 "$root/Music/Field Recordings/Rain on the Roof.wav" \
    synth 4 pinknoise vol 0.25 tremolo 7 40 fade 0.3 4 0.5
  sox -n -r 22050 -c 1 -b 16 "$root/Music/Field Recordings/Harbour Bells.wav" \
    synth 4 sine 660 sine 990 remix - vol 0.3 tremolo 1.5 80 fade 0 4 2
  demo_clip "smptebars=size=320x240:rate=25" 4 440 "$root/Video/Test Patterns/Colour Bars.mpg" \
    -c:v mpeg1video -q:v 5 -c:a mp2 -b:a 96k
  demo_clip "testsrc2=size=320x240:rate=25" 4 550 "$root/Video/Test Patterns/Counting Clock.avi" \
    -c:v msmpeg4v2 -q:v 6 -c:a libmp3lame -b:a 96k
  demo_clip "mandelbrot=size=320x240:rate=25" 4 330 "$root/Video/Test Patterns/Mandelbrot Zoom.wmv" \
    -c:v wmv2 -q:v 8 -c:a wmav2 -b:a 64k
  # Today's formats: lossless audio, and a phone's video with its index (moov) at the end, as a
  # phone writes it while recording, which a player can only start by asking for byte ranges.
  ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi \
    -i "aevalsrc='0.3*sin(2*PI*t*523.25)*exp(-3*mod(t,0.5))+0.2*sin(2*PI*t*784)*exp(-3*mod(t+0.25,0.5))':s=44100:d=5" \
    -ac 2 -c:a flac "$root/Music/Field Recordings/Wind Chimes.flac"
  mkdir -p "$root/Video/Phone Clips"
  demo_clip "testsrc2=size=640x360:rate=30" 5 440 "$root/Video/Phone Clips/Harbour Walk.mp4" \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 96k
  cat >"$root/Welcome.txt" <<'TEXT'
Welcome to the Hulm demo library. Everything here was made on this computer when the demo
started: Photos (two albums and a hidden one), Music (an album with its own page texts, and
field recordings, one of them FLAC) and Video (test patterns, and a phone's MP4). The search button finds any of them by name.
TEXT
}

make_demo_library() {
  local target=${1:?make_demo_library wants the media root folder}
  target=${target%/}
  if [ -d "$target" ] && [ -n "$(ls -A "$target")" ]; then
    echo "demo library: $target already holds files, left as it is"
    return 0
  fi
  local parent url work status=0 job
  parent=$(dirname "$target")
  url="/$(basename "$target")"
  mkdir -p "$parent"
  work=$(mktemp -d "$parent/.demo-library.XXXXXX")
  # Three parts side by side: the machine has two cores, and the large photographs take longest.
  local -a jobs=()
  (set -e; demo_coast_album "$work" "$url") & jobs+=($!)
  (set -e; demo_garden_album "$work") & jobs+=($!)
  (set -e; demo_music_and_video "$work") & jobs+=($!)
  for job in "${jobs[@]}"; do wait "$job" || status=1; done
  if [ $status -ne 0 ]; then
    rm -rf "$work"
    echo "demo library: making the sample files failed" >&2
    return 1
  fi
  chmod 755 "$work"
  rmdir "$target" 2>/dev/null || true
  mv "$work" "$target"
  echo "demo library: made in $target"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  [ $# -eq 1 ] || { sed -n '2,/^$/p' "$0" | sed -n 's/^# \{0,1\}//p' >&2; exit 64; }
  make_demo_library "$1"
fi
