#!/usr/bin/env bash
# Takes a picture of the main window with a digest in it, under a private Xvfb display.
#   tools/screenshot.sh [--scale N] [--program PATH] [--verdict] [--lang LOCALE] [OUT.png]
# (default docs/screenshot.png; with --verdict an MD5SUMS beside the file gives the green
# verdict, default docs/screenshot-verdict.png; --lang en_US.UTF-8 runs the program with that
# LANG instead of the C locale, default docs/screenshot-en.png)
# Needs a built program (./run.sh or cmake --build build) and Xvfb, xdotool, xclip, xwd and
# netpbm; missing packages are installed with apt.
set -euo pipefail
cd "$(dirname "$0")/.."

scale=1 prog=build/app/sumvera out='' verdict=0 program_lang=''
while [ $# -gt 0 ]; do
  case $1 in
    --scale) scale=$2; shift 2 ;;
    --program) prog=$2; shift 2 ;;
    --verdict) verdict=1; shift ;;
    --lang) program_lang=$2; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) out=$1; shift ;;
  esac
done
if [ -z "$out" ]; then
  if [ -n "${program_lang:-}" ]; then out=docs/screenshot-en.png
  elif [ "$verdict" = 1 ]; then out=docs/screenshot-verdict.png
  else out=docs/screenshot.png; fi
fi
[ -x "$prog" ] || { echo "$prog is not built; run ./run.sh or cmake --build build first" >&2; exit 1; }

need=()
for pair in Xvfb:xvfb xdotool:xdotool xclip:xclip xwd:x11-apps pnmtopng:netpbm; do
  command -v "${pair%%:*}" >/dev/null || need+=("${pair#*:}")
done
if [ ${#need[@]} -ne 0 ]; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${need[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

source tools/private-display.sh
private_display 1600x1200 || { echo "Xvfb did not start" >&2; exit 1; }
run_program "$work/log"

wid=''
window_shown() {
  wid=$(xdotool search --onlyvisible --name '^QuenloSumverav1\.0$' 2>/dev/null | head -n1)
  [ -n "$wid" ]
}
poll 60 window_shown || { cat "$work/log"; echo "the window did not show" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool windowfocus --sync "$wid" 2>/dev/null || true

# Control centres from the template's dialog units, below the banner (80 px at scale 1).
banner=$(awk -v s="$scale" 'BEGIN { print 80 * s }')
at() {
  awk -v w="$WIDTH" -v h="$HEIGHT" -v b="$banner" -v x="$1" -v y="$2" \
    'BEGIN { printf "%d %d\n", x * w / 267, b + y * (h - b) / 70 }'
}
read -r path_x path_y < <(at 142 11)
read -r md5_x md5_y < <(at 156 52)
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }

# A file with a believable name.
sample="$work/sumvera-1.0.tar.gz"
head -c 2500000 /dev/urandom >"$sample"
want=$(md5sum <"$sample" | cut -d' ' -f1)
# The checksum list a download page offers beside its files.
[ "$verdict" = 1 ] && (cd "$work" && md5sum sumvera-1.0.tar.gz >MD5SUMS)

click "$path_x" "$path_y"
xdotool type --delay 20 -- "$sample"
xdotool key --clearmodifiers Return
shown() {
  click "$md5_x" "$md5_y"
  xdotool key --clearmodifiers ctrl+a ctrl+c
  [ "$(timeout 10 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null)" = "$want" ]
}
poll 60 shown || { echo "no digest in the result box" >&2; exit 1; }

# Leave the window as the user would see it: no selection, the pointer outside.
click "$path_x" "$path_y"
xdotool key --clearmodifiers End
xdotool mousemove 0 0
sleep 1

mkdir -p "$(dirname "$out")"
xwd -silent -id "$wid" | xwdtopnm 2>/dev/null | pnmtopng >"$out"
echo "$out: ${WIDTH}x$HEIGHT at scale $scale, digest $want"
