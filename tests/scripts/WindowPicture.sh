#!/usr/bin/env bash
# The window shows what the headless host draws: the opening picture (a graphics mode) and the
# menu (text mode) captured from the window match the headless PNGs of the same moments, at 4:3
# in twice 640x480, drawn with textures and on the processor; a resized window keeps the 4:3 picture at the largest whole multiple,
# centred between black bars; another screen is far from them, so the comparison has teeth.
source "$(dirname "$0")/support/Window.bash"
StartDisplay
dir=$WORK/collection
MakeCollection "$dir"
RunHeadless "$dir" Esc
Enlarge "$(HeadlessDump "$dir" fadein 1)" "$WORK/opening.png" 1280x960
Enlarge "$(HeadlessDump "$dir" key 1)" "$WORK/menu.png" 1280x960

# The opening picture after its fade-in and the menu after its own, as the window shows them,
# against the headless PNGs.
CheckOpeningAndMenu() {
  local name=$1
  WaitForTrace "$dir" complete || fail "$name: no fade-in completed in the window"
  window=$(WindowOf "$LUMIVOX_PID")
  [ -n "$window" ] || fail "$name: no window shown"
  sleep 0.3
  Capture "$window" "$WORK/window-opening.png"
  size=$(identify -format '%wx%h' "$WORK/window-opening.png")
  [ "$size" = 1280x960 ] || fail "$name: window is $size, not 1280x960"
  same=$(Difference "$WORK/window-opening.png" "$WORK/opening.png")
  echo "$name: opening picture against headless: $same"
  Below "$same" 0.02 || fail "$name: the window's opening picture differs from the headless one by $same"

  WaitForTrace "$dir" keywait 1 90 || fail "$name: the menu never waited for a key"
  sleep 0.3
  Capture "$window" "$WORK/window-menu.png"
  same=$(Difference "$WORK/window-menu.png" "$WORK/menu.png")
  echo "$name: menu against headless: $same"
  Below "$same" 0.02 || fail "$name: the window's menu differs from the headless menu by $same"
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
xdotool windowsize "$window" 1600 1100
sleep 0.5
Capture "$window" "$WORK/resized.png"
size=$(identify -format '%wx%h' "$WORK/resized.png")
[ "$size" = 1600x1100 ] || fail "resized window is $size"
convert "$WORK/resized.png" -crop 1280x960+160+70 +repage "$WORK/picture.png"
same=$(Difference "$WORK/picture.png" "$WORK/menu.png")
echo "resized window's menu against headless: $same"
Below "$same" 0.02 || fail "the resized window's picture differs by $same"
for bar in 160x1100+0+0 160x1100+1440+0 1600x70+0+0 1600x70+0+1030; do
  brightest=$(convert "$WORK/resized.png" -crop "$bar" +repage -format '%[fx:maxima]' info:)
  [ "$brightest" = 0 ] || fail "the bar $bar is not black ($brightest)"
done

# Smaller than twice the size: once 640x480, centred.
xdotool windowsize "$window" 1000 700
sleep 0.5
Capture "$window" "$WORK/small.png"
convert "$WORK/small.png" -crop 640x480+180+110 +repage "$WORK/small-picture.png"
Enlarge "$(HeadlessDump "$dir" key 1)" "$WORK/menu-small.png" 640x480
same=$(Difference "$WORK/small-picture.png" "$WORK/menu-small.png")
echo "small window's menu against headless: $same"
Below "$same" 0.03 || fail "the small window's picture differs by $same"

kill -TERM "$LUMIVOX_PID"
wait "$LUMIVOX_PID" || true
echo "ok"
