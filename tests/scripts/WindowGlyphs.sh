#!/usr/bin/env bash
# The glyphs in the real window, in one comparison: the viewer shows a piece of every glyph its
# ANSI interpreter draws (250 of the 256) in all 256 attributes in iCE colours, page by page,
# under a title of one more (0Ch); at each page the window's own screenshot (Alt+Print Screen) and the window itself (with
# LUMIVOX_SCALE=pixel the 720x400 dots 1:1 in the middle of the 1280x960 window) equal, dot for
# dot, a reference drawn from the font file, the VGA's four glyphs and the Dac's widened levels
# alone (build/glyphsheet, tests/support/VgaReference.h).
source "$(dirname "$0")/support/Window.bash"
if [ -n "${LUMIVOX_FONT:-}" ]; then
  echo "skipped: LUMIVOX_FONT names another font"
  exit 77
fi
if [ ! -f /usr/share/consolefonts/default8x16.psf.gz ]; then
  SkipWithout "no console-data font (/usr/share/consolefonts/default8x16.psf.gz)"
fi
StartDisplay
dir=$WORK/collection
mkdir -p "$dir"
for f in Vok.vkp Vok2.vkp Vok.VKM voksb10.drv; do printf 'stand-in\r\n' >"$dir/$f"; done
"$BUILD/glyphsheet" piece "$dir/GLYPHS.ANS" || fail "cannot write the piece"
export XDG_PICTURES_DIR=$WORK/pictures
mkdir -p "$XDG_PICTURES_DIR"
export LUMIVOX_SCALE=pixel

# Whether a capture of the window shows the page from a line on. Arguments: FIRST CAPTURE
GlyphPage() {
  "$BUILD/glyphsheet" compare "$2" "$1" 280,280 >/dev/null
}

StartAtMenu "$dir"
FocusWindow "$window"
xdotool key Return
# The piece's 64 lines, 16 a page, each Page Down 15 further on: its pages start at these lines.
page=0
for first in 1 16 31 46 49; do
  page=$((page + 1))
  WaitForTrace "$dir" keywait $((page + 1)) 30 || fail "the viewer did not wait at page $page"
  xdotool key alt+Print
  WaitForTrace "$dir" screenshot "$page" 10 || fail "Alt+Print Screen saved no screenshot"
  shot=$(sed -n 's/^screenshot //p' "$dir/trace.txt" | sed -n "${page}p")
  [ "$(identify -format '%wx%h' "$shot")" = 720x400 ] || fail "the screenshot is not 720x400"
  result=$("$BUILD/glyphsheet" compare "$shot" "$first") ||
    fail "page $page's screenshot differs from the VGA's: $result"
  # The window, once it presents the page.
  CaptureUntil "$window" "$WORK/window-$page.png" 10 GlyphPage "$first" || true
  result=$("$BUILD/glyphsheet" compare "$WORK/window-$page.png" "$first" 280,280) ||
    fail "page $page in the window differs from the VGA's: $result"
  echo "page $page (lines $first to $((first + 15))): screenshot and window equal the reference"
  xdotool key Next
done
kill -TERM "$LUMIVOX_PID"
wait "$LUMIVOX_PID" || true
echo "ok"
