#!/usr/bin/env bash
# The desktop files as installed: the desktop entry passes desktop-file-validate, the AppStream
# metadata appstreamcli validate, the art types build a shared-mime-info database in which an
# .ANS, an XBin told by its signature, an .IDF and a .TND get the viewer's types while .asc and
# .bin keep theirs, and the entry names every type of the package and no archive's type (a zip
# is no art: the viewer is not offered for every one), each also in the AppStream metadata. Each
# check runs where its tool is installed; in a CI run every tool must be.
set -euo pipefail
source "$(dirname "$0")/support/Prerequisites.bash"
NeedInCi desktop-file-validate appstreamcli update-mime-database
build=$2
root=$(mktemp -d /tmp/lumivox-desktop-XXXXXX)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root" >/dev/null
share=$root/share
entry=$share/applications/org.lumivox.Lumivox.desktop
checked=0
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry"
  checked=$((checked + 1))
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net --explain "$share/metainfo/org.lumivox.Lumivox.metainfo.xml"
  checked=$((checked + 1))
fi
[ -f "$share/icons/hicolor/scalable/apps/org.lumivox.Lumivox.svg" ] || { echo "FAIL: no icon"; exit 1; }
for size in 48 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/org.lumivox.Lumivox.png
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "FAIL: $png"; exit 1; }
done

# Every type the mime package defines is one the entry opens.
types=$(grep -o 'mime-type type="[^"]*"' "$share/mime/packages/lumivox.xml" | cut -d'"' -f2)
for t in $types; do
  grep -q "^MimeType=.*$t;" "$entry" || { echo "FAIL: the entry does not open $t"; exit 1; }
done
offered=$(sed -n 's/^MimeType=//p' "$entry")
[ -n "$offered" ] || { echo "FAIL: the entry offers no types"; exit 1; }
metainfo=$share/metainfo/org.lumivox.Lumivox.metainfo.xml
for t in ${offered//;/ }; do
  case $t in
    application/*) echo "FAIL: the entry offers the viewer for $t"; exit 1 ;;
  esac
  grep -q "<mediatype>$t</mediatype>" "$metainfo" || { echo "FAIL: the metadata lacks $t"; exit 1; }
done
if command -v update-mime-database >/dev/null 2>&1; then
  # A database of the common types and ours, as a desktop would build it (no fsync: a throwaway).
  mkdir -p "$root/mime/packages"
  cp /usr/share/mime/packages/freedesktop.org.xml "$share/mime/packages/lumivox.xml" \
    "$root/mime/packages/"
  PKGSYSTEM_ENABLE_FSYNC=0 update-mime-database "$root/mime" >/dev/null 2>&1
  glob_type() {  # the type the database's globs give a name
    local name=${1,,} best="" weight=-1
    while IFS=: read -r w t pattern _; do
      # shellcheck disable=SC2053 # the pattern is a glob
      if [[ $name == $pattern ]] && [ "$w" -gt "$weight" ]; then weight=$w best=$t; fi
    done < <(grep -v '^#' "$root/mime/globs2")
    echo "$best"
  }
  expect() {
    [ "$(glob_type "$1")" = "$2" ] || { echo "FAIL: $1 is $(glob_type "$1"), not $2"; exit 1; }
  }
  expect LOGO.ANS text/x-ansi
  expect FILE_ID.DIZ text/x-diz
  expect PIECE.XB image/x-xbin
  expect PIECE.IDF image/x-icedraw
  expect PIECE.TND image/x-tundradraw
  expect PIECE.AVT text/x-avatar
  expect RELEASE.NFO text/x-nfo
  expect NOTES.ASC text/plain
  expect DISK.ADF application/x-amiga-disk-format
  bin=$(glob_type DATA.BIN)
  for t in $types; do
    [ "$bin" != "$t" ] || { echo "FAIL: .bin is claimed as $t"; exit 1; }
  done
  for t in image/x-xbin image/x-icedraw image/x-tundradraw; do
    grep -q "$t" "$root/mime/magic" || { echo "FAIL: no signature for $t"; exit 1; }
  done
  checked=$((checked + 1))
fi
[ "$checked" -gt 0 ] || SkipWithout "none of the validators is installed"
echo "desktop files valid ($checked checks)"
