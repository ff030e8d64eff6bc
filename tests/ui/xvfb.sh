#!/usr/bin/env bash
# xvfb.sh TESTS FILTER
# Runs the widget tests that FILTER names on a private Xvfb display under Qt's X11 platform:
# the clipboard's owner, focus and keys behave there as on a desktop, not as offscreen.
set -uo pipefail
tests=$1 filter=$2

source "$(dirname "$0")/../../tools/private-display.sh"
skip_without Xvfb xclip
private_display 1280x1024 || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
echo "display $DISPLAY"

env -u WAYLAND_DISPLAY -u SESSION_MANAGER QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" QT_SCALE_FACTOR=1 \
  QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96 LC_ALL=C.UTF-8 NO_AT_BRIDGE=1 \
  "$tests" --gtest_filter="$filter"
