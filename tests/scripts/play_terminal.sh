#!/usr/bin/env bash
# lumivox-play in the terminal host (in tmux): a piece arrives at 300 bps (the first word shows
# while the rest has not come), Enter shows it whole with its colours, Page Down plays the next
# file, Esc ends with exit code 0 and the terminal's settings given back, as the viewer does.
source "$(dirname "$0")/terminal_support.bash"
LUMIVOX=$BUILD/lumivox-play
[ -x "$LUMIVOX" ] || fail "no $LUMIVOX"

dir=$WORK/pieces
mkdir -p "$dir"
# "first" arrives in 0.2 s at 300 bps; the last word two seconds after it.
printf 'first %s\033[1;33;44mlast\033[0m' "$(head -c 60 /dev/zero | tr '\0' .)" >"$dir/a.ans"
printf 'second piece' >"$dir/b.ans"

start_in_pane "$dir" 80 25 -- --baud 300 a.ans b.ans
wait_for_text 0 0 "first" 30 || fail "the first word never showed"
capture "$WORK/pane.txt"
line=$("$PANEDIFF" --row 0 "$WORK/pane.txt")
case $line in *last*) fail "the whole piece showed at once: $line" ;; esac
send_keys Enter
wait_for_text 0 66 "last" 30 || fail "Enter did not show the rest"
cell=$("$PANEDIFF" --cell 66,0 "$WORK/pane.txt")
[ "$cell" = "l 255,255,85 0,0,170" ] || fail "the last word's colours: $cell"
send_keys NPage
wait_for_text 0 0 "second" 30 || fail "Page Down did not play the next file"
send_keys Escape
wait_for_exit 30
[ "$PANE_EXIT" = 0 ] || fail "exit code $PANE_EXIT"
expect_terminal_restored
echo ok
