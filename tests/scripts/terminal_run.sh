#!/usr/bin/env bash
# A whole run with the terminal host in tmux, against the headless host's run with the same
# keys: at every moment the program waits for a key the pane shows what the headless dump shows
# (glyphs, colours, cursor), the pictures (the demo collection's, where it is built) show in
# half blocks at 4:3, the fades show as fades, the final screen stays on the terminal as
# the headless host leaves it, the exit codes agree and the terminal's settings are given back.
# The collection's first art file and its description try to send the terminal OSC and DCS
# sequences of their own: they show as glyphs, and the pane's title and buffers stay as they were.
source "$(dirname "$0")/terminal_support.bash"

dir=$WORK/collection
# The backslashes are the sequences' own, for printf to read.
# shellcheck disable=SC1003
hostile='\033]2;PWNED\007\033]52;c;UFdORUQ=\007\033P+q544e\033\\\033Ptmux;\033\033]2;PWNED\007\033\\'
make_collection "$dir" \
  A.ANS "@@DESCRIPT \"${hostile} hostile\"\r\n${hostile}\r\nafter the sequences\r\n" \
  B.ANS '@@DESCRIPT "Colours"\r\n\033[1;33;44m yellow on blue \033[0m plain\r\n' \
  C.ANS '@@DESCRIPT "Third piece"\r\n\033[5;35mblinking\033[0m\r\n'
# The demo collection's pictures, where it is built: the run then shows them in half blocks.
pictures=no
if [ -f "$BUILD/demo/Vok.vkp" ] && [ -f "$BUILD/demo/Vok2.vkp" ]; then
  cp "$BUILD/demo/Vok.vkp" "$BUILD/demo/Vok2.vkp" "$dir/"
  pictures=yes
fi

# The keys, by their headless names and as tmux sends them: view the first file, page, back to
# the menu, view the second, back, and end.
headless_keys=(Enter PgDn Esc Down Enter Esc Esc)
tmux_keys=(Enter NPage Escape Down Enter Escape Escape)
run_headless "$dir" "$(IFS=,; echo "${headless_keys[*]}")"
mapfile -t key_dumps < <(find "$dir/headless" -maxdepth 1 -name '*-key.txt' -printf '%f\n' | sort)
[ -f "$dir/headless/final.txt" ] || fail "the headless run left no final dump"

start_in_pane "$dir" 80 25
title_before=$(pane_title)

# Follow the run: sample the scan screen's text while it fades, and answer each key wait.
declare -A scan_colours=()
half_blocks=0
half_block_columns=""
next=0
deadline=$((SECONDS + 90))
while [ -z "$(exit_line)" ]; do
  [ $SECONDS -lt $deadline ] || fail "the run did not end"
  capture "$WORK/pane.txt"
  cell=$("$PANEDIFF" --cell 29,11 "$WORK/pane.txt" 2>/dev/null || true)
  row=$("$PANEDIFF" --row 11 "$WORK/pane.txt" 2>/dev/null || true)
  if [ "${row:29:27}" = "[Reading File Descriptions]" ]; then
    scan_colours["$(echo "$cell" | cut -d' ' -f2)"]=1
  fi
  # A picture: half blocks in the 4:3 area of 67 columns centred in 80 (columns 6 to 72).
  if [ $half_blocks -lt 5 ]; then
    for r in 0 12 24; do
      line=$("$PANEDIFF" --row "$r" "$WORK/pane.txt" 2>/dev/null || true)
      case $line in *▀*)
        half_blocks=$((half_blocks + 1))
        lead=${line%%▀*}
        rest=${line#*▀}
        trail=${rest##*▀}
        half_block_columns+=" ${#lead}-$((${#line} - ${#trail} - 1))"
        ;;
      esac
    done
  fi
  if [ $next -lt ${#key_dumps[@]} ]; then answer_key_wait; fi
  sleep 0.03
done
wait_for_exit 5

expect_key_waits_answered
echo "key waits answered: $next of ${#key_dumps[@]}"

# The scan screen's white text fades through grey levels (its full white lasts a frame or two,
# too short to be sure to catch; the full colours are compared at the key waits and at the end).
# Two distinct greys show a stepped fade; a sample takes several programs' start-up, so on a
# loaded machine (the sanitizer tree on two cores) only a few samples fall inside the fades.
echo "scan screen colours seen: ${!scan_colours[*]}"
greys=0
for c in "${!scan_colours[@]}"; do
  IFS=, read -r r g b <<<"$c"
  if ! { [ "$r" = "$g" ] && [ "$g" = "$b" ]; }; then fail "the fading white text showed as $c"; fi
  [ "$r" != 0 ] && [ "$r" != 255 ] && greys=$((greys + 1))
done
[ $greys -ge 2 ] || fail "the fades showed no steps between black and white"

if [ $pictures = yes ]; then
  echo "picture rows in half blocks, columns: $half_block_columns"
  [ $half_blocks -gt 0 ] || fail "the pictures never showed in half blocks"
  for span in $half_block_columns; do
    if ! { [ "${span%-*}" -ge 6 ] && [ "${span#*-}" -le 72 ]; }; then
      fail "a picture row spans $span"
    fi
  done
fi

# The final screen, printed at the top of the main screen, as the headless host leaves it.
capture "$WORK/final.txt"
if ! "$PANEDIFF" --final "$WORK/final.txt" "$dir/headless/final.txt"; then
  cat -v "$WORK/final.txt" | head -30
  fail "the final screen differs from the headless host's"
fi
[ "$PANE_EXIT" = "$HEADLESS_EXIT" ] || fail "exit code $PANE_EXIT, headless $HEADLESS_EXIT"
expect_terminal_restored

[ "$(pane_title)" = "$title_before" ] || fail "the pane's title changed to $(pane_title)"
[ -z "$(tmux -L "$SOCKET" list-buffers)" ] || fail "a sequence set a tmux buffer"
echo "ok"
