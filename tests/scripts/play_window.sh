#!/usr/bin/env bash
# lumivox-play in the window (on Xvfb): a piece played at 2400 bps comes to its end and waits for
# a key, Esc typed in the window ends it with exit code 0 after the final screen's hold (a key,
# as the viewer's), the host finished, the last screen on stdout and no window left.
source "$(dirname "$0")/support/Window.bash"
LUMIVOX=$BUILD/lumivox-play
[ -x "$LUMIVOX" ] || fail "no $LUMIVOX"
StartDisplay
dir=$WORK/pieces
mkdir -p "$dir"
printf '\033[1;33;44mplayed in the window\033[0m\r\n' >"$dir/a.ans"
StartWindow "$dir" --baud 2400 a.ans
WaitForTrace "$dir" keywait 1 90 || fail "the piece never came to its end"
window=$(WindowOf "$LUMIVOX_PID")
[ -n "$window" ] || fail "no window shown"
FocusWindow "$window"
xdotool key Escape
WaitForTrace "$dir" hold 1 30 || fail "Esc did not end the piece"
grep -q '^finish .* 0$' "$dir/trace.txt" || fail "the host did not finish with 0"
xdotool key space
code=0
wait "$LUMIVOX_PID" || code=$?
[ "$code" = 0 ] || fail "Esc ended lumivox-play with $code"
grep -q "played in the window" "$dir/stdout.txt" || fail "no final screen on stdout"
[ -z "$(xdotool search --pid "$LUMIVOX_PID" 2>/dev/null)" ] || fail "a window was left"
echo ok
