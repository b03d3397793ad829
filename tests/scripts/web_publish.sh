#!/usr/bin/env bash
# lumivox-web on hostile folders: every name a file system allows comes through files.json and
# the collection byte for byte, or is left out with a line naming it (names that are not UTF-8);
# links already in OUT are replaced, never written through, and a dangling one does not stop it;
# OUT that is the collection, holds it, is a link or holds other files is refused untouched; a
# missing console font is refused; a copy that fails leaves the earlier page as it was and no
# staging folder behind. A stand-in web program folder (LUMIVOX_WEB_DIST) is published, so the
# test needs no web build.
#
# Run as: bash web_publish.sh LUMIVOX_BINARY BUILD_DIR
set -euo pipefail
BUILD=$(realpath "$2")
TOOL=$BUILD/lumivox-web
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

export LUMIVOX_WEB_DIST=$WORK/dist
mkdir "$LUMIVOX_WEB_DIST"
for f in index.html lumivox-page.js lumivox-audio.js lumivox-web.js lumivox-web.wasm; do
  echo "the page's $f" >"$LUMIVOX_WEB_DIST/$f"
done
export LUMIVOX_FONT=$WORK/font.psf.gz
echo "a font" >"$LUMIVOX_FONT"

# ---- names: each written with its own content; the list must hold each exactly once
dir=$WORK/collection
mkdir "$dir"
names=("PLAIN.ANS" $'TAB\tNAME.ANS' $'NEW\nLINE.ANS' 'QUOTE".ANS' 'BACK\SLASH.ANS' $'CTRL\x01\x1f.ANS'
  $'DEL\x7f.ANS' 'ÉTÉ.ANS' 'SPACE NAME.ANS' 'PER%25CENT.ANS' 'Q?HASH#.ANS' '-DASH.ANS')
for n in "${names[@]}"; do printf 'content of %s' "$n" >"$dir/$n"; done
bad=$'CP437\x82\xff.ANS'
printf 'content' >"$dir/$bad"
printf 'hidden' >"$dir/.hidden"
mkdir "$dir/SUBDIR"
rc=0
"$TOOL" "$dir" "$WORK/out" >"$WORK/stdout" 2>"$WORK/stderr" || rc=$?
[ "$rc" = 0 ] || fail "names: exit $rc ($(cat "$WORK/stderr"))"
# The list through a real JSON parser, the names as their bytes in hex.
if ! node -e '
  const list = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
  if (!Array.isArray(list.files)) throw new Error("no files");
  for (const f of list.files) console.log(Buffer.from(f.name, "utf8").toString("hex") + " " + f.size);
' "$WORK/out/files.json" >"$WORK/listed" 2>"$WORK/json-error"; then
  fail "names: files.json is no JSON: $(cat "$WORK/json-error")"
fi
missing=0
for n in "${names[@]}"; do
  hex=$(printf '%s' "$n" | od -An -tx1 | tr -d ' \n')
  size=$(printf 'content of %s' "$n" | wc -c)
  grep -qx "$hex $size" "$WORK/listed" || { missing=1; fail "names: $(printf '%q' "$n") not listed as itself"; }
  cmp -s "$WORK/out/collection/$n" <(printf 'content of %s' "$n") ||
    { missing=1; fail "names: $(printf '%q' "$n") not copied byte for byte"; }
done
[ "$missing" = 0 ] && ok "names: ${#names[@]} names with TAB, newline, quotes, controls and UTF-8 listed and copied as they are"
[ "$(wc -l <"$WORK/listed")" = "${#names[@]}" ] || fail "names: $(wc -l <"$WORK/listed") listed, want ${#names[@]}"
if grep -q 'CP437\\x82\\xFF.ANS not published: its name is not valid UTF-8' "$WORK/stderr" &&
  [ ! -e "$WORK/out/collection/$bad" ]; then
  ok "names: a name that is not UTF-8 is left out with a line naming it"
else
  fail "names: the invalid name: $(cat "$WORK/stderr")"
fi
grep -q '12 files .* (1 left out)' "$WORK/stdout" || fail "names: summary $(cat "$WORK/stdout")"

# ---- links in OUT: an earlier page whose index.html links to another file, and a dangling link
small=$WORK/small
mkdir "$small"
echo piece >"$small/ONE.ANS"
out=$WORK/linked
"$TOOL" "$small" "$out" >/dev/null
echo "someone's file" >"$WORK/victim"
rm "$out/index.html" "$out/lumivox-web.js"
ln -s "$WORK/victim" "$out/index.html"
ln -s "$WORK/nowhere/at/all" "$out/lumivox-web.js"
rc=0
"$TOOL" "$small" "$out" >/dev/null 2>"$WORK/stderr" || rc=$?
if [ "$rc" = 0 ] && [ "$(cat "$WORK/victim")" = "someone's file" ] && [ ! -L "$out/index.html" ] &&
  [ ! -L "$out/lumivox-web.js" ] && cmp -s "$out/index.html" "$LUMIVOX_WEB_DIST/index.html"; then
  ok "links in OUT: replaced by the page's files, the linked file untouched, a dangling link no stop"
else
  fail "links in OUT: exit $rc, victim '$(cat "$WORK/victim")', $(ls -l "$out") $(cat "$WORK/stderr")"
fi

# ---- OUT refused: each case exits 1 with its line and changes nothing
echo "mine" >"$WORK/foreign-file"
mkdir "$WORK/foreign"
echo "keep me" >"$WORK/foreign/notes.txt"
ln -s "$WORK/linked" "$WORK/out-link"
cases=(
  "the collection itself|$small|$small|OUT is the collection itself"
  "the collection's folder by another path|$small|$small/.|OUT is the collection itself"
  "a folder holding the collection|$out/collection|$out|the collection is inside OUT"
  "a link|$small|$WORK/out-link|is a link"
  "a file|$small|$WORK/foreign-file|is there and is no folder"
  "a folder of other files|$small|$WORK/foreign|holds files that are no page"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what from to want <<<"$c"
  before=$(find "$WORK" -path "$WORK/stderr" -prune -o -printf '%p %s %l\n' | sort | md5sum)
  rc=0
  "$TOOL" "$from" "$to" >/dev/null 2>"$WORK/stderr" || rc=$?
  after=$(find "$WORK" -path "$WORK/stderr" -prune -o -printf '%p %s %l\n' | sort | md5sum)
  if [ "$rc" = 1 ] && grep -q "$want" "$WORK/stderr" && [ "$before" = "$after" ]; then
    ok "OUT refused: $what"
  else
    fail "OUT $what: exit $rc, $(cat "$WORK/stderr"), changed: $([ "$before" = "$after" ] && echo no || echo yes)"
  fi
done

# ---- no console font: refused before anything is written
rc=0
LUMIVOX_FONT=$WORK/no-such-font.psf.gz "$TOOL" "$small" "$WORK/fontless" >/dev/null 2>"$WORK/stderr" || rc=$?
if [ "$rc" = 1 ] && grep -q "no console font at $WORK/no-such-font.psf.gz" "$WORK/stderr" &&
  [ ! -e "$WORK/fontless" ]; then
  ok "no console font: refused with a line, nothing written"
else
  fail "no console font: exit $rc, $(cat "$WORK/stderr")"
fi

# ---- a copy that fails (a file size limit): the earlier page stays whole, no staging left
big=$WORK/big
mkdir "$big"
echo piece >"$big/ONE.ANS"
head -c 3000000 /dev/zero >"$big/LARGE.ANS"
before=$(cd "$out" && find . -type f -exec md5sum {} + | sort | md5sum)
rc=0
(trap '' XFSZ && ulimit -f 1000 && "$TOOL" "$big" "$out") >/dev/null 2>"$WORK/stderr" || rc=$?
after=$(cd "$out" && find . -type f -exec md5sum {} + | sort | md5sum)
left=$(find "$WORK" -maxdepth 1 -name '.*lumivox-web-*' | wc -l)
if [ "$rc" = 1 ] && grep -q "cannot copy .*LARGE.ANS" "$WORK/stderr" && [ "$before" = "$after" ] &&
  [ "$left" = 0 ]; then
  ok "a failed copy: exit 1 with a line, the earlier page as it was, no staging folder left"
else
  fail "a failed copy: exit $rc, $(cat "$WORK/stderr"), page changed: $([ "$before" = "$after" ] && echo no || echo yes), $left staging folders"
fi

[ "$failures" = 0 ] || exit 1
