#!/usr/bin/env bash
# atspi.sh SUMVERA
# The window as a screen reader reads it: the program on a private Xvfb display, on a session
# bus of its own with the accessibility bus (AT-SPI) up. tests/ui/atspi_check.py, through
# pyatspi, finds the controls by their names, follows the boxes' label relations, and starts
# a calculation through the accessibility interface to hear the digest arrive in the result
# box. Skipped (77) when a tool is missing or the accessibility bus does not start.
set -uo pipefail
prog=$1
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside ]; then
  # On the session bus, with the accessibility bus up and switched on.
  env -u WAYLAND_DISPLAY -u SESSION_MANAGER -u LANGUAGE -u LC_MESSAGES -u LANG QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$WORK/run" QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96 LC_ALL=C.UTF-8 \
    "$prog" >"$WORK/sumvera.log" 2>&1 &
  pid=$!
  /usr/bin/python3 "$here/atspi_check.py" "$pid" "$WORK/files/said.bin" "$(md5sum <"$WORK/files/said.bin" | cut -c1-32)"
  rc=$?
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ $rc -ne 0 ] && [ -s "$WORK/sumvera.log" ]; then
    echo "--- program output"
    cat "$WORK/sumvera.log"
  fi
  exit $rc
fi

source "$here/../../tools/private-display.sh"
skip_without Xvfb dbus-run-session md5sum
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "SKIP: python3-pyatspi not installed (tools/setup.sh installs it)"
  exit 77
fi
private_display 1280x1024 || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
echo "display $DISPLAY"
mkdir -p "$work/files"
printf 'said aloud' >"$work/files/said.bin"
# Bounded: a bus or a program that never answers ends the test, not the suite.
WORK=$work timeout 500 dbus-run-session -- bash "$here/a11y-bus.sh" bash "$0" "$prog" --inside
rc=$?
[ $rc -eq 124 ] && echo "FAIL: no end within 500 s"
exit $rc
