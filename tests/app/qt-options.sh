#!/usr/bin/env bash
# qt-options.sh SUMVERA
# Qt's own options reach Qt, as in every Qt program: with no DISPLAY in the environment,
# "-platform xcb -display :N" opens the window on that private X server, and
# "-qwindowtitle" names it.
set -uo pipefail
prog=$1
source "$(dirname "$0")/../../tools/private-display.sh"
skip_without Xvfb xdotool
private_display 1024x768 || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
display=$DISPLAY
title="Sumvera options $$"

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u SESSION_MANAGER XDG_RUNTIME_DIR="$work/run" \
  QT_ENABLE_HIGHDPI_SCALING=0 LC_ALL=C.UTF-8 NO_AT_BRIDGE=1 \
  "$prog" -platform xcb -display "$display" -qwindowtitle "$title" -style Fusion -reverse >"$work/app.log" 2>&1 &
app_pid=$!

shown() { DISPLAY=$display xdotool search --name "^$title\$" >/dev/null 2>&1; }
if ! poll 120 shown; then
  echo "FAIL: no window named '$title' on $display"
  cat "$work/app.log"
  exit 1
fi
kill -0 "$app_pid" 2>/dev/null || { echo "FAIL: the program ended"; cat "$work/app.log"; exit 1; }
echo "ok: the window opened on $display, named by -qwindowtitle"
