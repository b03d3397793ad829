#!/usr/bin/env bash
# The window shows what the headless host draws: the first completed fade-in captured from the
# window matches the headless PNG of the same moment, at 4:3 in twice 640x480; a resized window
# keeps the 4:3 picture at the largest whole multiple, centred between black bars.
source "$(dirname "$0")/support/Window.bash"
StartDisplay
dir=$WORK/collection
MakeCollection "$dir"
HeadlessPicture "$dir" "$WORK/expected.png" 1280x960

StartWindow "$dir"
WaitForTrace "$dir" complete || fail "no fade-in completed in the window"
window=$(WindowOf "$LUMIVOX_PID")
[ -n "$window" ] || fail "no window shown"
sleep 0.3
Capture "$window" "$WORK/window.png"
size=$(identify -format '%wx%h' "$WORK/window.png")
[ "$size" = 1280x960 ] || fail "window is $size, not 1280x960"
same=$(Difference "$WORK/window.png" "$WORK/expected.png")
echo "window against headless: $same"
Below "$same" 0.02 || fail "the window differs from the headless picture by $same"

# A wider and taller window: the picture stays 1280x960, centred, with black bars.
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1600 1100
sleep 0.5
Capture "$window" "$WORK/resized.png"
size=$(identify -format '%wx%h' "$WORK/resized.png")
[ "$size" = 1600x1100 ] || fail "resized window is $size"
convert "$WORK/resized.png" -crop 1280x960+160+70 +repage "$WORK/picture.png"
same=$(Difference "$WORK/picture.png" "$WORK/expected.png")
echo "resized picture against headless: $same"
Below "$same" 0.02 || fail "the resized window's picture differs by $same"
for bar in 160x1100+0+0 160x1100+1440+0 1600x70+0+0 1600x70+0+1030; do
  mean=$(convert "$WORK/resized.png" -crop "$bar" +repage -format '%[fx:maxima]' info:)
  [ "$mean" = 0 ] || fail "the bar $bar is not black ($mean)"
done

# Smaller than twice the size: once 640x480, centred.
xdotool windowsize "$window" 1000 700
sleep 0.5
Capture "$window" "$WORK/small.png"
convert "$WORK/small.png" -crop 640x480+180+110 +repage "$WORK/small-picture.png"
Enlarge "$(ls "$dir"/dumps/0001-*.png | head -1)" "$WORK/expected-small.png" 640x480
same=$(Difference "$WORK/small-picture.png" "$WORK/expected-small.png")
echo "small picture against headless: $same"
Below "$same" 0.025 || fail "the small window's picture differs by $same"

# A different screen is far from the headless picture: the comparison sees what it must.
Enlarge "$(ls "$dir"/dumps/0002-*.png | head -1)" "$WORK/other.png" 1280x960
other=$(Difference "$WORK/window.png" "$WORK/other.png")
echo "window against another screen: $other"
Below 0.04 "$other" || fail "the comparison cannot tell two screens apart ($other)"

wait "$LUMIVOX_PID" || fail "lumivox ended with $?"
echo "ok"
