#!/usr/bin/env bash
# The installed tree: `cmake --install` into a temporary prefix puts the programs and tools, the
# demo collection, the manual pages and the README in place, and the installed programs run:
# lumivox-pack finds the installed demo collection by itself and lumivox runs in the result,
# lumivox-web and lumivox-site publish, lumivox-render draws.
set -euo pipefail
build=$2
prefix=$(mktemp -d /tmp/lumivox-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/lumivox bin/lumivox-pack share/lumivox/demo/Vok.VKM share/lumivox/demo/Vok.vkp \
  share/lumivox/demo/Vok2.vkp share/lumivox/demo/voksb10.drv share/lumivox/demo/LOGO.ANS \
  share/man/man1/lumivox.1.gz share/man/man1/lumivox-pack.1.gz share/man/man1/lumivox-view.1.gz bin/lumivox-view share/doc/lumivox/README.md \
  bin/lumivox-render share/man/man1/lumivox-render.1.gz; do
  [ -e "$prefix/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
export LUMIVOX_HOST=headless
unset DISPLAY WAYLAND_DISPLAY LUMIVOX_KEYS LUMIVOX_DUMP LUMIVOX_MACHINE LUMIVOX_AUDIO || true
usage=$("$prefix/bin/lumivox" /?)
grep -q "Lumivox 1.o3" <<<"$usage" || { echo "FAIL: usage text: $usage"; exit 1; }
# Packing the installed demo collection gives a writable copy of it.
"$prefix/bin/lumivox-pack" "$prefix/share/lumivox/demo" "$prefix/mine" >/dev/null
cd "$prefix/mine"
status=0
out=$(LUMIVOX_KEYS=Enter,Esc,Esc "$prefix/bin/lumivox" /silent) || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: lumivox ended with $status: $out"; exit 1; }
grep -q "Lumivox v1.o3  Coded by" <<<"$out" || { echo "FAIL: no credits: $out"; exit 1; }
# lumivox-web is installed with its manual page; with the web build there, the installed one
# publishes a collection from the installed web program.
for f in bin/lumivox-web share/man/man1/lumivox-web.1.gz; do
  [ -e "$prefix/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
if [ -f "$prefix/share/lumivox/web/lumivox-web.wasm" ]; then
  "$prefix/bin/lumivox-web" "$prefix/share/lumivox/demo" "$prefix/page" >/dev/null
  for f in index.html lumivox-page.js lumivox-audio.js lumivox-web.js lumivox-web.wasm files.json \
    collection/Vok.VKM; do
    [ -e "$prefix/page/$f" ] || { echo "FAIL: lumivox-web wrote no $f"; exit 1; }
  done
fi
# lumivox-play is installed with its manual page, and the installed one plays a piece of the
# demo on the headless host to its end and leaves on Esc.
for f in bin/lumivox-play share/man/man1/lumivox-play.1.gz; do
  [ -e "$prefix/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
status=0
LUMIVOX_HOST=headless LUMIVOX_KEYS=Esc "$prefix/bin/lumivox-play" --baud max \
  "$prefix/share/lumivox/demo/LOGO.ANS" >/dev/null || status=$?
[ "$status" = 0 ] || { echo "FAIL: the installed lumivox-play ended with $status"; exit 1; }
# lumivox-site is installed with its manual page, and the installed one makes a site of a pack
# through the lumivox-pack and lumivox-web installed beside it: the pack plays in its own viewer
# with the web build there; without it, the pack page carries lumivox-web's own word, which
# lumivox-web says only once lumivox-pack has made the pack a collection.
for f in bin/lumivox-site share/man/man1/lumivox-site.1.gz; do
  [ -e "$prefix/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
mkdir -p "$prefix/packs/1996/DEMO"
cp "$prefix/share/lumivox/demo/LOGO.ANS" "$prefix/packs/1996/DEMO/"
(unset LUMIVOX_SITE_WEB; "$prefix/bin/lumivox-site" -j 1 "$prefix/packs" "$prefix/site" 2>/dev/null)
pack=$(echo "$prefix"/site/packs/1996-demo-*/index.html)
for f in index.html search.json site.css; do
  [ -e "$prefix/site/$f" ] || { echo "FAIL: lumivox-site wrote no $f"; exit 1; }
done
[ -f "$pack" ] || { echo "FAIL: lumivox-site wrote no pack page"; exit 1; }
if [ -f "$prefix/share/lumivox/web/lumivox-web.wasm" ]; then
  [ -f "$(dirname "$pack")/play/index.html" ] || { echo "FAIL: the installed site's pack does not play"; exit 1; }
elif ! grep -q "lumivox-web: the web program is not installed" "$pack"; then
  echo "FAIL: the installed lumivox-site did not run the installed tools: $(grep -o 'class="note">[^<]*' "$pack")"
  exit 1
fi
# The installed lumivox-render draws an installed piece.
"$prefix/bin/lumivox-render" "$prefix/share/lumivox/demo/LOGO.ANS" -o "$prefix/logo.png"
[ -s "$prefix/logo.png" ] || { echo "FAIL: lumivox-render wrote no picture"; exit 1; }
echo "installed tree runs"
