#!/usr/bin/env bash
# The end in the window: after the credits the final screen stays until a key (the exit code as
# the program decided it), and Alt+Print Screen saves the window's own screenshot, there as at
# any time, equal dot for dot to the headless host's picture of the same screen.
source "$(dirname "$0")/support/Window.bash"
StartDisplay
dir=$WORK/collection
MakeCollection "$dir"
RunHeadless "$dir" Esc
final=$dir/dumps/final.png
[ -f "$final" ] || fail "the headless run left no final picture"
export XDG_PICTURES_DIR=$WORK/pictures
mkdir -p "$XDG_PICTURES_DIR"

StartAtMenu "$dir"
FocusWindow "$window"
xdotool key Escape
WaitForTrace "$dir" hold 1 60 || fail "the window did not hold the final screen"
grep -q '^finish .* 0$' "$dir/trace.txt" || fail "the program did not end with 0"
sleep 0.5
kill -0 "$LUMIVOX_PID" 2>/dev/null || fail "lumivox ended without a key"
[ -n "$(xdotool search --onlyvisible --pid "$LUMIVOX_PID" 2>/dev/null)" ] || fail "no window held"
grep -q "Coded by" "$dir/stdout.txt" || fail "the final screen is not on stdout yet"

xdotool key alt+Print
WaitForTrace "$dir" screenshot 1 10 || fail "Alt+Print Screen saved no screenshot"
shot=$(sed -n 's/^screenshot //p' "$dir/trace.txt")
[ "$(dirname "$shot")" = "$XDG_PICTURES_DIR" ] || fail "the screenshot went to $shot"
# Only the blinking cursor's phase may differ: the differing dots lie in one cell at most.
differing=$({ compare -metric AE "$shot" "$final" null: 2>&1 || true; } | cut -d' ' -f1)
if [ "$differing" != 0 ]; then
  compare "$shot" "$final" -compose src -highlight-color white -lowlight-color black "$WORK/diff.png" || true
  box=$(convert "$WORK/diff.png" -trim -format '%w %h' info:)
  read -r w h <<<"$box"
  if [ "$w" -gt 9 ] || [ "$h" -gt 16 ]; then
    fail "the screenshot differs from the headless picture in $differing dots ($box)"
  fi
fi
kill -0 "$LUMIVOX_PID" 2>/dev/null || fail "the screenshot key ended the hold"

xdotool key space
code=0
wait "$LUMIVOX_PID" || code=$?
if [ "$code" != 0 ]; then
  cat "$dir/stderr.txt" >&2
  tail -5 "$dir/trace.txt" >&2
  fail "the key after the end gave $code, not the program's 0"
fi
echo "ok"
