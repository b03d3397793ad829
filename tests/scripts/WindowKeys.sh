#!/usr/bin/env bash
# Keys typed in the window reach the emulated keyboard as the BIOS stores them: real X key
# events through SDL and the key table (the trace's "key KIND CHAR SCAN KEYPAD" lines), and
# Alt+Enter stays the window's (full screen) without a keystroke for the program.
source "$(dirname "$0")/support/Window.bash"
StartDisplay
dir=$WORK/collection
MakeCollection "$dir"
StartWindow "$dir"
# The keys go in while the opening picture stands, which flushes them afterwards.
WaitForTrace "$dir" complete || fail "no fade-in completed"
window=$(WindowOf "$LUMIVOX_PID")
[ -n "$window" ] || fail "no window shown"
FocusWindow "$window"

# Each xdotool key and the trace line it must give (kinds: 1 keystroke, 2 keypad, 3 NumLock,
# 6 full screen). The keypad keys are named by their NumLock-off symbols, so that xdotool
# does not switch NumLock itself to type them.
keys=(a shift+a ctrl+c alt+x Return Escape BackSpace Tab shift+Tab Up Down Left Right Prior Next
  Home End F1 F10 shift+F2 KP_Up KP_Delete KP_Enter alt+Return Num_Lock 2 shift+2 comma)
expected=("1 61 1E 0" "1 41 1E 0" "1 03 2E 0" "1 00 2D 0" "1 0D 1C 0" "1 1B 01 0" "1 08 0E 0"
  "1 09 0F 0" "1 00 0F 0" "1 00 48 0" "1 00 50 0" "1 00 4B 0" "1 00 4D 0" "1 00 49 0" "1 00 51 0"
  "1 00 47 0" "1 00 4F 0" "1 00 3B 0" "1 00 44 0" "1 00 55 0" "2 00 00 8" "2 00 00 10"
  "1 0D 1C 0" "6 00 00 0" "3 00 00 0" "1 32 03 0" "1 40 03 0" "1 2C 33 0")
for k in "${keys[@]}"; do
  xdotool key --delay 20 "$k"
done
# Every key in the trace (or the wrong ones, shown below, after a while).
WaitForTrace "$dir" key ${#expected[@]} 30 || true
grep '^key ' "$dir/trace.txt" | cut -d' ' -f2- >"$WORK/got.txt"
printf '%s\n' "${expected[@]}" >"$WORK/want.txt"
if ! diff "$WORK/want.txt" "$WORK/got.txt"; then
  fail "the keys typed are not the keystrokes expected (left: expected, right: got)"
fi
# Alt+Enter was the window's: the full-screen switch, once, and no Enter for the program.
[ "$(grep -c '^key 6 ' "$dir/trace.txt")" = 1 ] || fail "Alt+Enter did not switch the window"
kill -TERM "$LUMIVOX_PID"
code=0
wait "$LUMIVOX_PID" || code=$?
[ "$code" = 143 ] || fail "SIGTERM ended lumivox with $code, not 143"
echo "ok"
