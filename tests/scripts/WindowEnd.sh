#!/usr/bin/env bash
# Ending the window host from outside and before any frame: closing the window ends the program
# at once with exit code 0 and the final screen on standard output, nothing left running; a
# signal gives 128 + its number; the usage text and a refusal show no window at all and leave
# their text on standard output; losing the display ends the run as a hang-up does.
source "$(dirname "$0")/support/Window.bash"
StartDisplay
dir=$WORK/collection
MakeCollection "$dir"

# Closing the window at the menu, as a window manager asks it to (through ALSA's audio, whose
# library reports a missing sound device on standard error). In a sanitizer tree the leak check
# is on for the ends by closing and by a signal: a leak report would change their exit codes.
WINDOW_LEAKS=1 SDL_AUDIODRIVER=alsa StartAtMenu "$dir"
python3 "$SUPPORT/CloseWindow.py" "$window"
code=0
wait "$LUMIVOX_PID" || code=$?
[ "$code" = 0 ] || fail "closing the window ended lumivox with $code"
kill -0 "$LUMIVOX_PID" 2>/dev/null && fail "lumivox still runs"
grep -q "Blinking letters" "$dir/stdout.txt" || fail "no final screen (the menu) on stdout"
grep -q '^finish .* 0$' "$dir/trace.txt" || fail "the host did not finish"
[ -z "$(xdotool search --pid "$LUMIVOX_PID" 2>/dev/null)" ] || fail "a window was left"
# Where no sound device is found, the audio libraries' own reports stay off standard error.
grep -q "ALSA lib" "$dir/stderr.txt" && fail "the audio libraries wrote on standard error"

# SIGINT during the scan screen's fade-in: 130, with that screen on stdout.
WINDOW_LEAKS=1 StartWindow "$dir"
WaitForTrace "$dir" complete 1 || fail "the opening picture never came"
WaitForTrace "$dir" complete 2 || fail "the scan screen never came"
kill -INT "$LUMIVOX_PID"
code=0
wait "$LUMIVOX_PID" || code=$?
[ "$code" = 130 ] || fail "SIGINT ended lumivox with $code, not 130"
grep -q "Reading File Descriptions" "$dir/stdout.txt" || fail "no final screen after SIGINT"

# The usage text and a refusal: their text on stdout, no frame presented, so no window shown.
StartWindow "$dir" /?
code=0
wait "$LUMIVOX_PID" || code=$?
[ "$code" = 0 ] || fail "/? ended with $code"
grep -q "Paramaters:" "$dir/stdout.txt" || fail "no usage text on stdout"
grep -q '^finish .* 0$' "$dir/trace.txt" || fail "/?: the host did not finish"
grep -q '^present ' "$dir/trace.txt" && fail "/? showed the window"
(cd "$dir" && ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" LUMIVOX_MACHINE=cpu=8086 LUMIVOX_HOST=sdl LUMIVOX_TRACE="$dir/trace.txt" \
  "$LUMIVOX" >"$dir/stdout.txt" 2>&1) && code=0 || code=$?
[ "$code" = 1 ] || fail "the 8086 refusal ended with $code"
grep -q "286 or higher is required" "$dir/stdout.txt" || fail "no refusal on stdout"
grep -q '^finish .* 1$' "$dir/trace.txt" || fail "the refusal: the host did not finish"
grep -q '^present ' "$dir/trace.txt" && fail "the refusal showed the window"

# The X server goes away at the menu (last: the display is gone afterwards): 129, as a hang-up,
# with the menu on stdout.
StartWindow "$dir"
WaitForTrace "$dir" keywait 1 90 || fail "the menu never waited for a key"
kill "${PIDS[0]}"
code=0
wait "$LUMIVOX_PID" || code=$?
[ "$code" = 129 ] || fail "losing the display ended lumivox with $code, not 129"
grep -q "Blinking letters" "$dir/stdout.txt" || fail "no final screen (the menu) after the display went"
grep -q '^finish .* 129$' "$dir/trace.txt" || fail "the host did not finish"
echo "ok"
