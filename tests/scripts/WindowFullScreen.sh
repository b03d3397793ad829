#!/usr/bin/env bash
# Alt+Enter twice leaves the window at its size and place, with no window manager (where
# nothing else would put it back) and under a real one, at its first place and at one of its own. Under the window manager the first
# Alt+Enter fills the 1600x1200 screen with the picture at the largest whole scale (2: 1280x960)
# in the middle and black bars around it.
source "$(dirname "$0")/support/Window.bash"
if ! command -v openbox >/dev/null; then
  SkipWithout "openbox is not installed"
fi
StartDisplay
dir=$WORK/collection
MakeCollection "$dir"

Geometry() {
  xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | cut -d= -f2 |
    paste -sd' '
}
# Waits until the window's geometry (X Y WIDTH HEIGHT) satisfies a test on it.
WaitForGeometry() {
  for _ in $(seq 50); do
    [ "$($1 "$(Geometry)")" = yes ] && return 0
    sleep 0.1
  done
  return 1
}
FillsScreen() { if [ "$1" = "0 0 1600 1200" ]; then echo yes; fi; }
Windowed() { if [ "$1" = "$windowed" ]; then echo yes; fi; }

# No window manager: the window, moved and resized to a place of its own, is back at its place
# and size after both switches.
StartAtMenu "$dir"
xdotool windowmove "$window" 37 45 windowsize "$window" 1000 800
sleep 0.3
windowed=$(Geometry)
[ "$windowed" = "37 45 1000 800" ] || fail "the window did not move: $windowed"
FocusWindow "$window"
xdotool key alt+Return
WaitForTrace "$dir" "key 6" 1 10 || fail "the first Alt+Enter did not reach the window"
sleep 0.5
echo "without a window manager, full screen: $(Geometry)"
xdotool key alt+Return
WaitForTrace "$dir" "key 6" 2 10 || fail "the second Alt+Enter did not reach the window"
sleep 0.5
[ "$(Geometry)" = "$windowed" ] ||
  fail "without a window manager Alt+Enter twice left the window at $(Geometry), not $windowed"
kill -TERM "$LUMIVOX_PID"
wait "$LUMIVOX_PID" || true

openbox >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
  sleep 0.1
done
StartAtMenu "$dir"
windowed=$(Geometry)

[ "$windowed" = "${windowed% 1280 960} 1280 960" ] || fail "the window opened at $windowed"
FocusWindow "$window"
sleep 0.5 # the fade-in is over
Capture "$window" "$WORK/windowed.png"
xdotool key alt+Return
WaitForGeometry FillsScreen || fail "Alt+Enter left the window at $(Geometry)"
sleep 0.5 # the frame drawn at the new size is presented
import -window root "$WORK/full.png"
# The picture: 1280x960 from (160,120); around it nothing but black.
content=$(convert "$WORK/full.png" -crop 1280x960+160+120 +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
Below 0 "$content" || fail "no picture in the middle of the screen"
for bar in 160x1200+0+0 160x1200+1440+0 1280x120+160+0 1280x120+160+1080; do
  lit=$(convert "$WORK/full.png" -crop "$bar" +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
  [ "$lit" = 0 ] || fail "the bar $bar is not black"
done
# The picture is the one the window showed before the switch, at the same scale.
convert "$WORK/full.png" -crop 1280x960+160+120 +repage "$WORK/middle.png"
difference=$(Difference "$WORK/windowed.png" "$WORK/middle.png")
Below "$difference" 0.01 || fail "full screen shows another picture (difference $difference)"

xdotool key alt+Return
WaitForGeometry Windowed || fail "the second Alt+Enter left the window at $(Geometry), not $windowed"
[ "$(grep -c '^key 6 ' "$dir/trace.txt")" = 2 ] || fail "the switches did not both reach the window"

# A place and size of the window's own, given by the window manager, come back too.
xdotool windowmove "$window" 37 45 windowsize "$window" 1000 800
sleep 0.3
windowed=$(Geometry)
[ "$windowed" = "${windowed% 1000 800} 1000 800" ] || fail "the window was not resized: $windowed"
xdotool key alt+Return
WaitForGeometry FillsScreen || fail "Alt+Enter left the moved window at $(Geometry)"
xdotool key alt+Return
WaitForGeometry Windowed || fail "the moved window came back at $(Geometry), not $windowed"
kill -TERM "$LUMIVOX_PID"
wait "$LUMIVOX_PID" || true
echo "ok"
