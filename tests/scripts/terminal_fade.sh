#!/usr/bin/env bash
# The fades over the terminal: from the menu to a full screen of colour (the menu fading out, the
# piece fading in) the pane ends on the piece in its full colours, as the headless host shows it
# when the program waits for a key (the fade's last step reaches the terminal), and the steps
# that change only the Dac go out as fewer frames than the fades have steps.
source "$(dirname "$0")/terminal_support.bash"

dir=$WORK/collection
art=$(colour_screen_art)
make_collection "$dir" A.ANS "@@DESCRIPT \"Colours\"\r\n$art" B.ANS '@@DESCRIPT "Other"\r\nplain\r\n'
run_headless "$dir" "Enter,Esc,Esc"
mapfile -t key_dumps < <(find "$dir/headless" -maxdepth 1 -name '*-key.txt' -printf '%f\n' | sort)
[ ${#key_dumps[@]} -ge 2 ] || fail "the headless run waited for fewer than two keys"

start_in_pane "$dir" 80 25 "LUMIVOX_TRACE=$WORK/trace.txt"
pane_agrees() {
  capture "$WORK/pane.txt"
  "$PANEDIFF" --cursor "$(cursor_state)" "$WORK/pane.txt" "$dir/headless/$1" >"$WORK/diff.txt"
}
wait_until 60 pane_agrees "${key_dumps[0]}" || { cat "$WORK/diff.txt"; fail "the menu never showed"; }
send_keys Enter
# The program waits for the next key once the fade in has ended: from then on nothing changes,
# so the pane must come to the full colours.
wait_until 60 sh -c "[ \"\$(grep -c '^keywait' '$WORK/trace.txt')\" -ge 2 ]" ||
  fail "the viewer never waited for a key"
wait_until 30 pane_agrees "${key_dumps[1]}" ||
  { cat "$WORK/diff.txt"; fail "the pane did not end the fade in the piece's full colours"; }
echo "the pane shows the piece in full colour after the fade"

# The writes from the key to the viewer's wait: two fades of 64 steps each, sent as fewer frames.
writes=$(awk '$1 == "key" && !at { at = 1 } $1 == "keywait" && at { exit } $1 == "write" && at { n++ }
  END { print n + 0 }' "$WORK/trace.txt")
echo "menu to viewer: $writes writes"
[ "$writes" -ge 2 ] || fail "the fades sent no steps"
[ "$writes" -lt 64 ] || fail "the fades sent $writes frames, one a step or more"
# Back to the menu (fading again) and out.
send_keys Escape
wait_until 60 pane_agrees "${key_dumps[2]}" ||
  { cat "$WORK/diff.txt"; fail "the pane did not end the fade back in the menu's colours"; }
send_keys Escape
wait_for_exit 30
[ "$PANE_EXIT" = "$HEADLESS_EXIT" ] || fail "exit code $PANE_EXIT, headless $HEADLESS_EXIT"
expect_terminal_restored
