#!/usr/bin/env bash
# Ending the window host from outside and before any frame: closing the window ends the program
# at once with exit code 0 and the final screen on standard output, nothing left running; a
# signal gives 128 + its number; the usage text and a refusal show no window at all and leave
# their text on standard output.
source "$(dirname "$0")/support/Window.bash"
StartDisplay
dir=$WORK/collection
MakeCollection "$dir"

# Closing the window, as a window manager asks it to.
StartWindow "$dir"
WaitForTrace "$dir" present || fail "nothing presented"
window=$(WindowOf "$LUMIVOX_PID")
[ -n "$window" ] || fail "no window shown"
python3 "$SUPPORT/CloseWindow.py" "$window"
code=0
wait "$LUMIVOX_PID" || code=$?
[ "$code" = 0 ] || fail "closing the window ended lumivox with $code"
kill -0 "$LUMIVOX_PID" 2>/dev/null && fail "lumivox still runs"
grep -q "VGA graphics adapter detected" "$dir/stdout.txt" || fail "no final screen on stdout"
grep -q '^finish .* 0$' "$dir/trace.txt" || fail "the host did not finish"
[ -z "$(xdotool search --pid "$LUMIVOX_PID" 2>/dev/null)" ] || fail "a window was left"

# SIGINT: 130, with the final screen.
StartWindow "$dir"
WaitForTrace "$dir" present || fail "nothing presented"
kill -INT "$LUMIVOX_PID"
code=0
wait "$LUMIVOX_PID" || code=$?
[ "$code" = 130 ] || fail "SIGINT ended lumivox with $code, not 130"
grep -q "VGA graphics adapter detected" "$dir/stdout.txt" || fail "no final screen after SIGINT"

# The usage text and a refusal: their text on stdout, no frame presented, so no window shown.
StartWindow "$dir" /?
code=0
wait "$LUMIVOX_PID" || code=$?
[ "$code" = 0 ] || fail "/? ended with $code"
grep -q "Paramaters:" "$dir/stdout.txt" || fail "no usage text on stdout"
grep -q '^present ' "$dir/trace.txt" && fail "/? showed the window"
(cd "$dir" && LUMIVOX_MACHINE=cpu=8086 LUMIVOX_HOST=sdl LUMIVOX_TRACE="$dir/trace.txt" \
  "$LUMIVOX" >"$dir/stdout.txt" 2>&1) && code=0 || code=$?
[ "$code" = 1 ] || fail "the 8086 refusal ended with $code"
grep -q "286 or higher is required" "$dir/stdout.txt" || fail "no refusal on stdout"
grep -q '^present ' "$dir/trace.txt" && fail "the refusal showed the window"
echo "ok"
