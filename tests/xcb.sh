#!/usr/bin/env bash
# xcb.sh PROGRAM [ARGS...]
# Runs a widget test program once more on a private Xvfb display with Qt's xcb platform:
# focus and keys as a real X server gives them, which the offscreen platform only imitates.
set -uo pipefail

source "$(dirname "$0")/../tools/private-display.sh"
skip_without Xvfb xdotool
private_display 1280x1024 || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
echo "display $DISPLAY"
env -u WAYLAND_DISPLAY -u SESSION_MANAGER QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" NO_AT_BRIDGE=1 "$@"
