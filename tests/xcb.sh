#!/usr/bin/env bash
# xcb.sh [--need TOOL]... PROGRAM [ARGS...]
# Runs a widget test program once more on a private Xvfb display with Qt's xcb platform:
# the clipboard's owner, focus and keys as a real X server gives them, which the offscreen
# platform only imitates. Each --need names a tool the tests drive the server with (xclip,
# xdotool); without it, or without Xvfb, the run is skipped.
set -uo pipefail
need=(Xvfb)
while [ "${1:-}" = --need ]; do
  need+=("$2")
  shift 2
done
[ $# -ge 1 ] || { echo "usage: $0 [--need TOOL]... PROGRAM [ARGS...]"; exit 2; }

source "$(dirname "$0")/../tools/private-display.sh"
skip_without "${need[@]}"
private_display 1280x1024 || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
echo "display $DISPLAY"

env -u WAYLAND_DISPLAY -u SESSION_MANAGER -u LANGUAGE QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" QT_SCALE_FACTOR=1 \
  QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96 LC_ALL=C.UTF-8 NO_AT_BRIDGE=1 "$@"
