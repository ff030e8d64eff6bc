#!/usr/bin/env bash
# a11y-bus.sh PROGRAM [ARGS...]
# Runs a program on a session bus that has the desktop's accessibility bus (AT-SPI) up and
# switched on, as a screen reader's desktop has it; run it inside dbus-run-session. Skipped
# (77), saying why, when that bus does not start.
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM [ARGS...]"; exit 2; }

if ! command -v dbus-send >/dev/null; then
  echo "SKIP: dbus-send not installed (tools/setup.sh installs dbus-bin)"
  exit 77
fi
# Asking for its address starts it (D-Bus activation of at-spi-bus-launcher).
if ! timeout 120 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  >/dev/null; then
  echo "SKIP: the AT-SPI bus did not start on this session bus (tools/setup.sh installs at-spi2-core)"
  exit 77
fi
# What a screen reader does when it starts: programs then turn their bridges on.
timeout 120 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
  echo "note: the accessibility bus did not take IsEnabled"
exec "$@"
