#!/usr/bin/env bash
# The checks are conditions in single quotes that check() evaluates, over the variables set here.
# shellcheck disable=SC2016,SC2034
# lumivox-site end to end on a small archive built here (corpus packs in year/group folders, a
# folder of made-up pieces, a damaged archive): every piece's picture equals lumivox-render's, its
# text layer holds its cells' text, its SAUCE table its record; a hostile title shows as text;
# names alike once URL-safe get distinct pages; the damaged pack gets a page and fails the run;
# the unchanged second run writes nothing; the map run by GNU parallel and the join equal the
# one-command build byte for byte.
#
# Run as: bash site_build.sh LUMIVOX_BINARY BUILD_DIR (skipped without the corpus or python3,
# failed so in a CI run).
set -euo pipefail
BUILD=$(realpath "$2")
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
SITE=$BUILD/lumivox-site
RENDER=$BUILD/lumivox-render
source "$ROOT/tests/scripts/support/Prerequisites.bash"
CORPUS=$ROOT/../shared/corpus/packs
[ -d "$CORPUS" ] || SkipWithout "no corpus at $CORPUS"
command -v python3 >/dev/null || SkipWithout "python3 is not installed"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
check() {
  if eval "$1"; then echo "ok: $2"; else
    echo "FAIL: $2"
    failures=$((failures + 1))
  fi
}

SRC=$WORK/source
mkdir -p "$SRC/1996/groupa" "$SRC/1997/made up" "$SRC/1997/clash"
cp "$CORPUS/pack_ode2ptk.zip" "$CORPUS/fx_16c_mock-with-archive.zip" "$SRC/1996/groupa/"
cp "$CORPUS/fx_sc_Zip.implode.zip" "$SRC/"
printf 'PK\003\004 this archive is cut short' >"$SRC/broken.zip"
# Made-up pieces: one with a hostile SAUCE title and a word to search for, one plain, two names
# alike once URL-safe.
python3 - "$SRC" <<'PY'
import sys
src = sys.argv[1]
def sauce(title, author, group, date):
    f = lambda s, n: s.encode('cp437')[:n].ljust(n, b' ')
    return (b'\x1aSAUCE00' + f(title, 35) + f(author, 20) + f(group, 20) + f(date, 8) +
            b'\0\0\0\0' + bytes([1, 1]) + (80).to_bytes(2, 'little') + (3).to_bytes(2, 'little') +
            b'\0' * 4 + b'\0' + b'\x01' + b'IBM VGA'.ljust(22, b'\0'))
art = b'\x1b[1;33mZEBRAFISH\x1b[0m swims \x1b[5mblinking\x1b[0m\r\n\xc9\xcd\xbb ruled\r\n'
open(src + '/1997/made up/HOSTILE.ANS', 'wb').write(
    art + sauce('"><script>alert(1)</script>', 'Ann </script>', 'Group & Co', '19970305'))
open(src + '/1997/made up/PLAIN.ASC', 'wb').write(b'just some plain words here\r\n')
open(src + '/1997/clash/X Y.ANS', 'wb').write(b'first of two\r\n')
open(src + '/1997/clash/x-y.ans', 'wb').write(b'second of two\r\n')
# A pack of more pieces than a page of thumbnails holds, and a piece of 100,000 rows.
import os
os.makedirs(src + '/1998/many')
for n in range(1100):
    open(src + '/1998/many/P%04d.ASC' % n, 'wb').write(b'piece %d\r\n' % n)
os.makedirs(src + '/1998/tall')
open(src + '/1998/tall/TALL.ASC', 'wb').write(b''.join(b'row %d\r\n' % n for n in range(100000)))
PY

OUT=$WORK/out
touch "$WORK/started"
set +e
"$SITE" --no-play "$SRC" "$OUT" >"$WORK/first.txt" 2>&1
status=$?
set -e
cat "$WORK/first.txt"
check '[ $status -eq 1 ]' "the run with a damaged pack exits 1 (was $status)"
check 'grep -q "failed: broken.zip" "$WORK/first.txt"' "the summary lists the failed pack"
broken=$(ls -d "$OUT"/packs/broken-*)
check 'grep -q "could not be shown" "$broken/index.html"' "the failed pack has a page saying why"
check 'grep -q "broken.zip" "$OUT/index.html"' "the front page lists the failed pack"
check '[ -z "$(find "$WORK" -newer "$WORK/started" ! -type d ! -path "$OUT/*" ! -name first.txt)" ]' "nothing written outside OUT"

# Every piece page: the picture equals lumivox-render's of the original file.
pages=0
for page in "$OUT"/packs/*/p/*.html; do
  dir=$(dirname "$page")
  picture=$(sed -n 's/.*<img src="\([^"]*\)" srcset.*/\1/p' "$page")
  [ -n "$picture" ] || continue
  original=$(sed -n 's/.*<a href="\.\.\/\(files\/[^"]*\)" download>The original file.*/\1/p' "$page")
  name=$(sed -n 's/.*File \(.*\), [A-Za-z ]*\.<\/p>$/\1/p' "$page" | head -1)
  ext=${name##*.}
  cp "$dir/../$original" "$WORK/piece.$ext"
  # A page of a capped piece draws its first rows: the test's tall piece is plain text, a line a row.
  if grep -q "This page shows the first 4000 of" "$page"; then
    head -n 4000 "$dir/../$original" >"$WORK/piece.$ext"
  fi
  animate=()
  grep -q '(blinking)</figcaption>' "$page" && animate=(--animate)
  "$RENDER" "${animate[@]}" "$WORK/piece.$ext" -o "$WORK/piece.png" >/dev/null 2>&1 || rm -f "$WORK/piece.png"
  if ! cmp -s "$WORK/piece.png" "$dir/$picture"; then
    echo "FAIL: the picture of $page differs from lumivox-render's"
    failures=$((failures + 1))
  fi
  pages=$((pages + 1))
done
check '[ $pages -ge 1100 ]' "pictures of $pages piece pages compared with lumivox-render's"

hostile=$(ls "$OUT"/packs/1997-made-up-*/p/hostile.ans.html)
check '! grep -q "<script>alert" "$hostile" && ! grep -q "Ann </script>" "$hostile"' "a hostile title is no markup"
check 'grep -q "<h1>&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;</h1>" "$hostile"' "a hostile title shows as text"
check 'grep -q "\\\\u003cscript\\\\u003e" "$OUT/search.json" && ! grep -q "<script" "$OUT/search.json"' "the search index escapes it"
check 'grep -q "<pre class=\"text\"[^>]*>ZEBRAFISH swims blinking" "$hostile"' "the text layer holds the cells' text"
check 'grep -q "╔═╗ ruled" "$hostile"' "the text layer holds code page 437 as Unicode"
check 'grep -q "<th scope=\"row\">Author</th><td>Ann &lt;/script&gt;</td>" "$hostile" && grep -q "<td>1997-03-05</td>" "$hostile" && grep -q "<td>IBM VGA</td>" "$hostile"' "the SAUCE table holds its record"
check 'grep -q "alt=\"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt; by Ann &lt;/script&gt;\"" "$hostile"' "the title and author describe the picture"
check 'grep -q "\"zebrafish" "$OUT/search.json" || grep -q "zebrafish " "$OUT/search.json"' "the search index holds the words of the art"
clash=$(ls -d "$OUT"/packs/1997-clash-*)
check '[ -f "$clash/p/x-y.ans.html" ] && [ -f "$clash/p/x-y.ans-2.html" ]' "names alike once URL-safe get distinct pages"
check 'grep -q "Group &amp; Co" "$OUT/groups/index.html"' "the group page lists the SAUCE group"
check 'ls "$OUT"/artists/ann-script-*.html >/dev/null' "the artist has a page"
check 'grep -q "<h3>1996" "$OUT/index.html" && grep -q "<h3>1997" "$OUT/index.html"' "the front page by year"

many=$(ls -d "$OUT"/packs/1998-many-*)
check '[ "$(grep -c "<li><a href=\"p/" "$many/index.html")" = 500 ] && [ -f "$many/index-3.html" ] && [ ! -f "$many/index-4.html" ]' "1100 thumbnails split into pages of 500"
check 'grep -q "Pieces 1001 to 1100 of 1100" "$many/index-3.html" && grep -q "rel=\"next\" href=\"index-2.html\"" "$many/index.html"' "the pages of thumbnails say which and link on"
tall=$(ls "$OUT"/packs/1998-tall-*/p/tall.asc.html)
check 'grep -q "first 4000 of the piece.s 100000 rows" "$tall" && grep -q "^row 3999$" "$tall" && ! grep -q "^row 4000$" "$tall"' "a piece of 100000 rows shows its first 4000, and says so"
check 'grep -q "<img src=" "$tall"' "the tall piece still has its picture"

# The unchanged second run writes nothing.
find "$OUT" -printf '%i %T@ %s %p\n' | sort >"$WORK/before.txt"
set +e
"$SITE" --no-play "$SRC" "$OUT" >"$WORK/second.txt" 2>&1
set -e
find "$OUT" -printf '%i %T@ %s %p\n' | sort >"$WORK/after.txt"
check 'cmp -s "$WORK/before.txt" "$WORK/after.txt"' "the unchanged second run changes no file"
check 'grep -q ", 0 files written" "$WORK/second.txt"' "the unchanged second run writes nothing"
# A changed pack rebuilds its pages and the indexes only.
printf 'a new piece\r\n' >"$SRC/1997/clash/NEW.ANS"
"$SITE" --no-play "$SRC" "$OUT" >"$WORK/third.txt" 2>&1 || true
find "$OUT/packs" -path "*1996*" -printf '%i %T@ %s %p\n' | sort >"$WORK/others.txt"
check '[ -f "$clash/p/new.ans.html" ] && grep -q "new.ans.html" "$OUT/search.json"' "a changed pack and the indexes are rebuilt"
check 'grep "$OUT/packs/[^ ]*1996" "$WORK/after.txt" | cmp -s - "$WORK/others.txt"' "the other packs are not written"

# A piece gone from its pack takes its page and pictures along; a pack gone from the source its
# pages and its place in the indexes.
rm "$SRC/1997/clash/NEW.ANS"
mv "$SRC/fx_sc_Zip.implode.zip" "$WORK/"
"$SITE" --no-play "$SRC" "$OUT" >"$WORK/fourth.txt" 2>&1 || true
check '[ ! -e "$clash/p/new.ans.html" ] && [ -z "$(find "$clash" -name "new.ans*")" ] && ! grep -q "new.ans.html" "$OUT/search.json"' "a piece gone from its pack leaves no file"
check '[ -z "$(ls -d "$OUT"/packs/fx-sc-zip.implode-* 2>/dev/null)" ] && ! grep -q "implode" "$OUT/index.html" && [ -z "$(ls "$OUT"/.site/parts/fx-sc-zip.implode-* 2>/dev/null)" ]' "a pack gone from the source leaves no page"
mv "$WORK/fx_sc_Zip.implode.zip" "$SRC/"
printf 'a new piece\r\n' >"$SRC/1997/clash/NEW.ANS"
"$SITE" --no-play "$SRC" "$OUT" >/dev/null 2>&1 || true

# The map over packs through GNU parallel, then the join: the same site byte for byte.
NeedInCi parallel
if command -v parallel >/dev/null; then
  SPLIT=$WORK/split
  # The broken pack's map fails, as in the one-command build.
  (cd "$SRC" && "$SITE" --list . | parallel -0 -j4 "$SITE" --no-play --pack {} "$SPLIT") || true
  "$SITE" --join "$SPLIT" >/dev/null 2>&1 || true
  check 'diff -r "$OUT" "$SPLIT" >"$WORK/diff.txt"' "the parallel map and the join equal the one-command build"
  head -5 "$WORK/diff.txt"
else
  echo "skipped: the parallel split (GNU parallel is not installed)"
fi

[ $failures -eq 0 ] || {
  echo "$failures failed"
  exit 1
}
echo "all passed"
