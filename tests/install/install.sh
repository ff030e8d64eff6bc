#!/usr/bin/env bash
# install.sh BUILD_DIR SOURCE_DIR program|noprogram
# Runs cmake --install into a temporary prefix, compares the tree with what belongs there,
# and validates the desktop entry and the AppStream file.
set -uo pipefail
build=$1 src=$2 program=$3
app_id=io.github.quenlo.sumvera
sizes=(16 24 32 48 64 72 96 128)

for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (tools/setup.sh installs desktop-file-utils and appstream)"
    exit 77
  fi
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

unset DESTDIR
if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"; rm -f "$prefix.log"
  echo "FAIL: cmake --install"
  exit 1
fi
rm -f "$prefix.log"

# What must be there, and nothing else.
expected=(
  share/applications/sumvera.desktop
  share/kio/servicemenus/sumvera-md5.desktop
  share/man/man1/sumvera.1
  "share/metainfo/$app_id.metainfo.xml"
  share/doc/sumvera/LICENSE
)
while IFS= read -r page; do
  expected+=("share/sumvera/help/${page#"$src/res/help/"}")
done < <(find "$src/res/help" -type f)
for n in "${sizes[@]}"; do
  if [ -f "$src/res/pictures/icon-$n.png" ]; then
    expected+=("share/icons/hicolor/${n}x$n/apps/sumvera.png")
  elif [ "$program" = program ]; then
    fail "res/pictures/icon-$n.png is missing"
  fi
done
[ "$program" = program ] && expected+=(bin/sumvera)

diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort) \
  >/dev/null || {
  fail "installed tree differs (< expected, > installed):"
  diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort)
}

# Files installed as they are in the source tree.
same() { cmp -s "$1" "$prefix/$2" || fail "$2 differs from ${1#"$src/"}"; }
same "$src/packaging/sumvera.desktop" share/applications/sumvera.desktop
same "$src/packaging/sumvera-servicemenu.desktop" share/kio/servicemenus/sumvera-md5.desktop
same "$src/packaging/sumvera.1" share/man/man1/sumvera.1
same "$src/packaging/$app_id.metainfo.xml" "share/metainfo/$app_id.metainfo.xml"
same "$src/res/help/index.html" share/sumvera/help/index.html
for n in "${sizes[@]}"; do
  icon="share/icons/hicolor/${n}x$n/apps/sumvera.png"
  [ -f "$prefix/$icon" ] || continue
  same "$src/res/pictures/icon-$n.png" "$icon"
  # PNG header: width and height are the big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$prefix/$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$dims" = "$n $n" ] || fail "$icon is $dims, not $n x $n"
done
if [ "$program" = program ]; then
  [ -x "$prefix/bin/sumvera" ] || fail "bin/sumvera is not executable"
fi

# The entry takes one file, is offered for every kind of file, and names the installed icon.
entry="$prefix/share/applications/sumvera.desktop"
grep -qx 'Exec=sumvera %f' "$entry" || fail "Exec is not 'sumvera %f'"
grep -qx 'MimeType=application/octet-stream;' "$entry" || fail "MimeType does not offer every file"
grep -qx 'Icon=sumvera' "$entry" || fail "Icon is not 'sumvera'"

# The service menu: a KDE service (no freedesktop validator knows the type), checked by hand:
# its one action exists, starts the program on the file and reads as the program speaks.
menu="$prefix/share/kio/servicemenus/sumvera-md5.desktop"
key() { awk -F= -v group="[$2]" -v key="$3" '/^\[/ { in_group = ($0 == group) } in_group && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$1"; }
[ "$(key "$menu" 'Desktop Entry' Type)" = Service ] || fail "service menu: Type is not Service"
[ "$(key "$menu" 'Desktop Entry' MimeType)" = 'application/octet-stream;' ] || fail "service menu: not offered for every file"
action=$(key "$menu" 'Desktop Entry' Actions); action=${action%;}
[ -n "$action" ] && [ "${action#*;}" = "$action" ] || fail "service menu: not exactly one action ('$action')"
[ "$(key "$menu" "Desktop Action $action" Exec)" = 'sumvera %f' ] || fail "service menu: Exec is not 'sumvera %f'"
[ "$(key "$menu" "Desktop Action $action" 'Name[zh_CN]')" = '用 Sumvera 计算 MD5' ] || fail "service menu: no Chinese name"
[ -n "$(key "$menu" "Desktop Action $action" Name)" ] || fail "service menu: no Name"
[ "$(key "$menu" "Desktop Action $action" Icon)" = sumvera ] || fail "service menu: Icon is not 'sumvera'"

# The man page: groff's warnings are failures; it names the options.
if command -v groff >/dev/null; then
  out=$(groff -t -man -ww -z "$prefix/share/man/man1/sumvera.1" 2>&1)
  [ -z "$out" ] || fail "man page: $out"
fi
for option in '\\-\\-help' '\\-\\-version'; do
  grep -q -- "$option" "$prefix/share/man/man1/sumvera.1" || fail "man page does not describe $option"
done
meta="$prefix/share/metainfo/$app_id.metainfo.xml"
grep -q "<launchable type=\"desktop-id\">sumvera.desktop</launchable>" "$meta" || fail "metainfo does not launch sumvera.desktop"
grep -q "<binary>sumvera</binary>" "$meta" || fail "metainfo does not provide the sumvera binary"

# Validators: any complaint, even a hint, is a failure.
out=$(desktop-file-validate "$entry" 2>&1); rc=$?
echo "desktop-file-validate: rc=$rc ${out:-(no output)}"
[ $rc -eq 0 ] && [ -z "$out" ] || fail "desktop-file-validate"

out=$(appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$app_id.metainfo.xml" 2>&1); rc=$?
echo "appstreamcli validate: rc=$rc $out"
[ $rc -eq 0 ] && ! grep -qE '^[EWIP]:' <<<"$out" || fail "appstreamcli validate"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed tree under a temporary prefix is complete and valid"
