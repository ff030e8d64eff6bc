#!/usr/bin/env bash
# close-timing.sh [SUMVERA] [ROUNDS]
# How long the program lives on after its window is closed in the middle of a long digest.
# Starts SUMVERA (default build/app/sumvera) on a private Xvfb display, has it digest a
# sparse file of 1 TiB (hours of work), waits until the title shows the digest's progress,
# closes the window with Escape and times from just before the key is sent until the
# process has ended. Prints each round and the median; ROUNDS defaults to 5.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
prog=${1:-$here/build/app/sumvera}
rounds=${2:-5}
[ -x "$prog" ] || { echo "no program at $prog (build it first)"; exit 2; }
for tool in Xvfb xdotool truncate; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (tools/setup.sh installs it)"; exit 2; }
done

work=$(mktemp -d)
xvfb_pid='' app_pid=''
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

poll() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
poll 30 grep -q '[0-9]' "$work/display" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"

big="$work/huge.bin"
truncate -s 1T "$big"
mkdir -m 700 "$work/run"

now() { date +%s%N; }
times=()
for round in $(seq 1 "$rounds"); do
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u SESSION_MANAGER QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" \
    QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96 LC_ALL=C.UTF-8 NO_AT_BRIDGE=1 \
    "$prog" >"$work/sumvera.log" 2>&1 &
  app_pid=$!
  wid=''
  window() { wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1); [ -n "$wid" ]; }
  poll 60 window '^QuenloSumverav1\.0$' || { echo "round $round: no window"; cat "$work/sumvera.log"; exit 1; }
  xdotool windowfocus --sync "$wid" 2>/dev/null
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The path box: 54 + 176/2 units across, 4 + 14/2 units below the 80-pixel banner.
  xdotool mousemove --window "$wid" $((WIDTH * 142 / 267)) $((80 + (HEIGHT - 80) * 11 / 70)) click 1
  xdotool type --delay 10 -- "$big"
  xdotool key --clearmodifiers Return
  poll 30 window '^[0-9]+% - QuenloSumverav1\.0$' || {
    echo "round $round: no progress in the title"
    cat "$work/sumvera.log"
    exit 1
  }
  sleep 1 # well into the digest
  progress=$(xdotool getwindowname "$wid" 2>/dev/null)
  start=$(now)
  xdotool key --clearmodifiers Escape
  wait "$app_pid"
  status=$?
  end=$(now)
  app_pid=''
  ms=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) / 1e6 }')
  times+=("$ms")
  echo "round $round: closed at \"$progress\"; the process ended ${ms} ms later (exit status $status)"
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END {
  printf "median %.1f ms, min %.1f ms, max %.1f ms over %d rounds\n", a[int((NR + 1) / 2)], a[1], a[NR], NR }'
