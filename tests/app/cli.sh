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
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE LC_ALL=C.UTF-8 timeout 60 "$prog" "$@" >"$out" 2>"$err"; }

# check WHAT STATUS EXPECTED out|err PIECE: the run's status, and its text on the one stream.
check() {
  local what=$1 rc=$2 status=$3 stream=$4 piece=$5
  [ "$rc" -eq "$status" ] || fail "$what: status $rc, expected $status ($(head -c 300 "$err"))"
  if [ "$stream" = out ]; then
    grep -qF -- "$piece" "$out" || fail "$what: standard output lacks '$piece'"
    [ -s "$err" ] && fail "$what: wrote to standard error: $(head -c 300 "$err")"
  else
    grep -qF -- "$piece" "$err" || fail "$what: standard error lacks '$piece': $(head -c 300 "$err")"
    [ -s "$out" ] && fail "$what: wrote to standard output"
    grep -qiE 'qt\.qpa|platform plugin' "$err" && fail "$what: Qt's own start-up words: $(head -c 300 "$err")"
  fi
  echo "ok: $what -> $rc"
}

# arguments | status | where the text goes | a piece of it
while IFS='|' read -r args status stream piece; do
  read -ra argv <<<"$args"
  run "${argv[@]}"
  check "'$args'" $? "$status" "$stream" "$piece"
done <<'ROWS'
--help|0|out|Usage: sumvera
-h|0|out|--version
--version|0|out|Sumvera 1.0
--help extra-file|0|out|Usage: sumvera
--frobnicate|2|err|“--frobnicate”
-x somefile|2|err|“-x”
somefile --bogus|2|err|“--bogus”
ROWS

# The terminal texts speak the window's language where the user's language settings choose
# one, else the language of the system's messages, and so does the word that no display
# could be reached: a plain failure (status 1), not Qt's abort. The usage says what the
# window checks and where it looks.
free_display=99
while [ -e "/tmp/.X11-unix/X$free_display" ] || [ -e "/tmp/.X$free_display-lock" ]; do
  free_display=$((free_display + 1))
done
if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
  fail "the locale zh_CN.UTF-8 is missing (tools/setup.sh generates it)"
fi
# locale | environment | arguments | status | where the text goes | a piece of it
while IFS='|' read -r loc environment args status stream piece; do
  read -ra envv <<<"$environment"
  read -ra argv <<<"$args"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE LC_ALL="$loc" "${envv[@]}" timeout 60 "$prog" "${argv[@]}" \
    >"$out" 2>"$err"
  check "$loc ${environment:+$environment }'$args'" $? "$status" "$stream" "$piece"
done <<ROWS
zh_CN.UTF-8||--help|0|out|用法：sumvera [选项] [文件]
C.UTF-8||--help|0|out|Usage: sumvera [OPTION] [FILE]
C||-h|0|out|Usage: sumvera [OPTION] [FILE]
zh_CN.UTF-8||--version|0|out|Sumvera 1.0
zh_CN.UTF-8||--bogus|2|err|sumvera：无法识别的选项“--bogus”
C.UTF-8||--bogus|2|err|sumvera: unrecognized option “--bogus”
C.UTF-8||$0|1|err|sumvera: cannot reach a display
en_US.UTF-8||--help|0|out|Usage: sumvera [OPTION] [FILE]
fr_FR.UTF-8||--help|0|out|Usage: sumvera [OPTION] [FILE]
zh_CN.UTF-8|LANGUAGE=en|--help|0|out|Usage: sumvera [OPTION] [FILE]
zh_CN.UTF-8|LANGUAGE=fr:en|--help|0|out|Usage: sumvera [OPTION] [FILE]
C|LANGUAGE=zh_CN|--help|0|out|用法：sumvera [选项] [文件]
C|LANGUAGE=zh_CN|--bogus|2|err|sumvera：无法识别的选项“--bogus”
C|LANGUAGE=zh_CN|$0|1|err|sumvera：无法连接到图形显示
en_US.UTF-8||$0|1|err|sumvera: cannot reach a display
C.UTF-8||--help|0|out|files beside the file (MD5SUMS, SHA256SUMS
C.UTF-8||--help|0|out|copied to the clipboard
zh_CN.UTF-8||--help|0|out|以及文件旁边的校验文件
zh_CN.UTF-8||--help|0|out|剪贴板中复制的摘要
zh_CN.UTF-8||$0|1|err|sumvera：无法连接到图形显示
C.UTF-8|||1|err|sumvera: cannot reach a display
C.UTF-8|DISPLAY=:$free_display|$0|1|err|sumvera: cannot reach a display
zh_CN.UTF-8|DISPLAY=:$free_display|$0|1|err|sumvera：无法连接到图形显示
C.UTF-8|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=sumvera-nowhere|$0|1|err|sumvera: cannot reach a display
ROWS

# A write that fails is no success.
if [ -w /dev/full ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE "$prog" --help >/dev/full 2>/dev/null
  rc=$?
  [ "$rc" -ne 0 ] || fail "--help into a full device reported success"
fi

if [ $failures -ne 0 ]; then
  echo "cli: $failures failed"
  exit 1
fi
echo "cli: all rows passed"
