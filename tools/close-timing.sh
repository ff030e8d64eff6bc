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

poll_every=0.05
source "$here/tools/private-display.sh"
private_display 1280x1024 || { echo "Xvfb did not start"; exit 1; }

big="$work/huge.bin"
truncate -s 1T "$big"

now() { date +%s%N; }
times=()
for round in $(seq 1 "$rounds"); do
  : >"$work/sumvera.log"
  run_program "$work/sumvera.log"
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
