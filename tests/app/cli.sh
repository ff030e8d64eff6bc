#!/usr/bin/env bash
# cli.sh SUMVERA
# The options that end the program before any window: they must work with no display at
# all, print where they should, and exit with the right status.
set -uo pipefail
prog=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# No display of any kind: a window would fail to start and say so on standard error.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 timeout 20 "$prog" "$@" >"$out" 2>"$err"; }

# arguments | status | where the text goes | a piece of it
while IFS='|' read -r args status stream piece; do
  read -ra argv <<<"$args"
  run "${argv[@]}"
  rc=$?
  [ "$rc" -eq "$status" ] || fail "'$args': status $rc, expected $status ($(head -c 300 "$err"))"
  if [ "$stream" = out ]; then
    grep -qF -- "$piece" "$out" || fail "'$args': standard output lacks '$piece'"
    [ -s "$err" ] && fail "'$args': wrote to standard error: $(head -c 300 "$err")"
  else
    grep -qF -- "$piece" "$err" || fail "'$args': standard error lacks '$piece': $(head -c 300 "$err")"
    [ -s "$out" ] && fail "'$args': wrote to standard output"
  fi
  echo "ok: '$args' -> $rc"
done <<'ROWS'
--help|0|out|用法：sumvera
-h|0|out|--version
--version|0|out|Sumvera 1.0
--help extra-file|0|out|用法：sumvera
--frobnicate|2|err|“--frobnicate”
-x somefile|2|err|“-x”
somefile --bogus|2|err|“--bogus”
ROWS

# A write that fails is no success.
if [ -w /dev/full ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prog" --help >/dev/full 2>/dev/null
  rc=$?
  [ "$rc" -ne 0 ] || fail "--help into a full device reported success"
fi

if [ $failures -ne 0 ]; then
  echo "cli: $failures failed"
  exit 1
fi
echo "cli: all rows passed"
