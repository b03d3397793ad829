#!/usr/bin/env bash
# Blink in the window: the menu driven with xdotool opens a piece with blinking letters; the
# viewer matches the headless host's; captures half a blink apart (16 frames, 228 ms) show the
# letters and then their background, and differ nowhere else.
source "$(dirname "$0")/support/Window.bash"
StartDisplay
dir=$WORK/collection
MakeCollection "$dir"
RunHeadless "$dir" Enter,Esc,Esc
Enlarge "$(HeadlessDump "$dir" key 2)" "$WORK/viewer.png" 1280x960

StartWindow "$dir"
WaitForTrace "$dir" keywait 1 90 || fail "the menu never waited for a key"
window=$(WindowOf "$LUMIVOX_PID")
FocusWindow "$window"
xdotool key Return
WaitForTrace "$dir" keywait 2 || fail "the viewer never waited for a key"
CaptureUntil "$window" "$WORK/window-viewer.png" 10 Within 0.02 "$WORK/viewer.png" || true
same=$(Difference "$WORK/window-viewer.png" "$WORK/viewer.png")
echo "viewer against headless: $same"
Below "$same" 0.02 || fail "the window's viewer differs from the headless viewer by $same"

# Eight captures half a blink apart, from just after the blink turns (the trace's present)
# so that each capture falls well inside a half blink: two pictures in turn.
presents=$(grep -c '^present ' "$dir/trace.txt")
for _ in $(seq 200); do
  [ "$(grep -c '^present ' "$dir/trace.txt")" -gt "$presents" ] && break
  sleep 0.005
done
sleep 0.03 # the capture grabs the window some tens of milliseconds after it starts
start=$(date +%s%N)
for i in $(seq 8); do
  due=$((start + (i - 1) * 228300000))
  now=$(date +%s%N)
  [ "$due" -gt "$now" ] && sleep "$(awk -v n=$((due - now)) 'BEGIN { printf "%.3f", n / 1e9 }')"
  Capture "$window" "$WORK/blink-$i.bmp"
done
for i in $(seq 8); do identify -format '%#\n' "$WORK/blink-$i.bmp"; done >"$WORK/sums.txt"
distinct=$(sort -u "$WORK/sums.txt" | wc -l)
[ "$distinct" = 2 ] || fail "the captures show $distinct different pictures, not 2"
changes=$(uniq "$WORK/sums.txt" | wc -l)
[ "$changes" = 8 ] || fail "the letters turned $((changes - 1)) times in 7 half blinks"
# Where the two pictures differ: the blinking word, columns 8 to 12 of row 9 of the screen.
box=$(convert "$WORK/blink-1.bmp" "$WORK/blink-2.bmp" -compose difference -composite \
  -threshold 0 -trim -format '%w %h %X %Y' info:)
read -r w h x y <<<"${box//+/}"
echo "blinking area: ${w}x$h at $x,$y"
# Cells of 16 by 38.4 window pixels: columns 8 to 12 are x 113 to 213, row 9 is y 307 to 346.
if ! { [ "$x" -ge 110 ] && [ $((x + w)) -le 216 ] && [ "$y" -ge 305 ] && [ $((y + h)) -le 348 ]; }; then
  fail "the pictures differ outside the blinking letters"
fi

kill -TERM "$LUMIVOX_PID"
wait "$LUMIVOX_PID" || true
echo "ok"
