#!/usr/bin/env bash
# The window shows what the headless host draws: the opening picture (a graphics mode) and the
# menu (text mode) captured from the window equal the headless PNGs of the same moments dot for
# dot with LUMIVOX_SCALE=pixel (each dot a square of whole pixels), and match them at 4:3 in
# twice 640x480 within the smoothing's measured noise in the default scaling, drawn with
# textures and on the processor; a resized window keeps the 4:3 picture at the largest whole
# multiple, centred between black bars; another screen is far from them, so the comparison has
# teeth.
source "$(dirname "$0")/support/Window.bash"
StartDisplay
dir=$WORK/collection
MakeCollection "$dir"
RunHeadless "$dir" Esc
Enlarge "$(HeadlessDump "$dir" fadein 1)" "$WORK/opening.png" 1280x960
Enlarge "$(HeadlessDump "$dir" key 1)" "$WORK/menu.png" 1280x960

# A headless PNG as LUMIVOX_SCALE=pixel shows it in the 1280x960 window: each dot a square of
# the largest whole size that fits, in the middle, black around.
PixelWindow() {
  local in=$1 out=$2 w h k
  w=$(identify -format '%w' "$in")
  h=$(identify -format '%h' "$in")
  k=$((1280 / w < 960 / h ? 1280 / w : 960 / h))
  convert "$in" -filter point -resize "$((w * k))x$((h * k))!" -background black -gravity center \
    -extent 1280x960 "$out"
}

# With LUMIVOX_SCALE=pixel: the opening picture after its fade-in and the menu after its own
# equal the headless PNGs, dot for dot.
CheckExactly() {
  local name=$1 dots
  WaitForTrace "$dir" complete || fail "$name: no fade-in completed in the window"
  window=$(WindowOf "$LUMIVOX_PID")
  [ -n "$window" ] || fail "$name: no window shown"
  CaptureUntil "$window" "$WORK/window-opening.png" 10 SameDots "$WORK/opening-pixel.png" || true
  dots=$(DifferingDots "$WORK/window-opening.png" "$WORK/opening-pixel.png")
  echo "$name: opening picture against headless: $dots differing dots"
  [ "$dots" = 0 ] || fail "$name: the window's opening picture differs from the headless one in $dots dots"
  WaitForTrace "$dir" keywait 1 90 || fail "$name: the menu never waited for a key"
  CaptureUntil "$window" "$WORK/window-menu.png" 10 SameDots "$WORK/menu-pixel.png" || true
  dots=$(DifferingDots "$WORK/window-menu.png" "$WORK/menu-pixel.png")
  echo "$name: menu against headless: $dots differing dots"
  [ "$dots" = 0 ] || fail "$name: the window's menu differs from the headless one in $dots dots"
}
PixelWindow "$(HeadlessDump "$dir" fadein 1)" "$WORK/opening-pixel.png"
PixelWindow "$(HeadlessDump "$dir" key 1)" "$WORK/menu-pixel.png"
SDL_RENDER_DRIVER=opengl LUMIVOX_SCALE=pixel StartWindow "$dir"
CheckExactly "textures, pixel"
kill -TERM "$LUMIVOX_PID"
wait "$LUMIVOX_PID" || true
LUMIVOX_SCALE=pixel StartWindow "$dir"
CheckExactly "processor, pixel"
kill -TERM "$LUMIVOX_PID"
wait "$LUMIVOX_PID" || true

# In the default scaling, the opening picture after its fade-in and the menu after its own, as
# the window shows them, against the headless PNGs enlarged as the window does; the bounds lie
# just above the smoothing's own difference (0.0025 and 0.008 measured), below what one wrong
# glyph adds.
CheckOpeningAndMenu() {
  local name=$1
  WaitForTrace "$dir" complete || fail "$name: no fade-in completed in the window"
  window=$(WindowOf "$LUMIVOX_PID")
  [ -n "$window" ] || fail "$name: no window shown"
  CaptureUntil "$window" "$WORK/window-opening.png" 10 Within 0.004 "$WORK/opening.png" || true
  size=$(identify -format '%wx%h' "$WORK/window-opening.png")
  [ "$size" = 1280x960 ] || fail "$name: window is $size, not 1280x960"
  same=$(Difference "$WORK/window-opening.png" "$WORK/opening.png")
  echo "$name: opening picture against headless: $same"
  Below "$same" 0.004 || fail "$name: the window's opening picture differs from the headless one by $same"

  WaitForTrace "$dir" keywait 1 90 || fail "$name: the menu never waited for a key"
  CaptureUntil "$window" "$WORK/window-menu.png" 10 Within 0.0095 "$WORK/menu.png" || true
  same=$(Difference "$WORK/window-menu.png" "$WORK/menu.png")
  echo "$name: menu against headless: $same"
  Below "$same" 0.0095 || fail "$name: the window's menu differs from the headless menu by $same"
  other=$(Difference "$WORK/window-menu.png" "$WORK/opening.png")
  echo "$name: menu against the opening picture: $other"
  Below 0.06 "$other" || fail "$name: the comparison cannot tell two screens apart ($other)"
}

# A graphics card's path (two textures, the fades' entries mapped at the frame's size), here
# through OpenGL on the processor's rasteriser: what a machine with a card shows.
SDL_RENDER_DRIVER=opengl StartWindow "$dir"
CheckOpeningAndMenu "textures"
kill -TERM "$LUMIVOX_PID"
wait "$LUMIVOX_PID" || true

# Without a card (the default here): scaled on the processor into the window's surface.
StartWindow "$dir"
CheckOpeningAndMenu "processor"

# A wider and taller window: the picture stays 1280x960, centred, with black bars.
xdotool windowmove "$window" 0 0
xdotool windowsize --sync "$window" 1600 1100
# The picture in the middle of the resized window, once it is drawn there.
ResizedPicture() {
  [ "$(identify -format '%wx%h' "$1")" = 1600x1100 ] &&
    convert "$1" -crop 1280x960+160+70 +repage "$WORK/picture.png" &&
    Within 0.0095 "$WORK/picture.png" "$WORK/menu.png"
}
CaptureUntil "$window" "$WORK/resized.png" 10 ResizedPicture || true
size=$(identify -format '%wx%h' "$WORK/resized.png")
[ "$size" = 1600x1100 ] || fail "resized window is $size"
same=$(Difference "$WORK/picture.png" "$WORK/menu.png")
echo "resized window's menu against headless: $same"
Below "$same" 0.0095 || fail "the resized window's picture differs by $same"
for bar in 160x1100+0+0 160x1100+1440+0 1600x70+0+0 1600x70+0+1030; do
  brightest=$(convert "$WORK/resized.png" -crop "$bar" +repage -format '%[fx:maxima]' info:)
  [ "$brightest" = 0 ] || fail "the bar $bar is not black ($brightest)"
done

# Smaller than twice the size: once 640x480, centred.
xdotool windowsize --sync "$window" 1000 700
Enlarge "$(HeadlessDump "$dir" key 1)" "$WORK/menu-small.png" 640x480
SmallPicture() {
  convert "$1" -crop 640x480+180+110 +repage "$WORK/small-picture.png" &&
    Within 0.0175 "$WORK/small-picture.png" "$WORK/menu-small.png"
}
CaptureUntil "$window" "$WORK/small.png" 10 SmallPicture || true
same=$(Difference "$WORK/small-picture.png" "$WORK/menu-small.png")
echo "small window's menu against headless: $same"
# (Once 640x480: the smoothing's difference is 0.0157.)
Below "$same" 0.0175 || fail "the small window's picture differs by $same"

kill -TERM "$LUMIVOX_PID"
wait "$LUMIVOX_PID" || true
echo "ok"
