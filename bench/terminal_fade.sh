#!/usr/bin/env bash
# The terminal host's bytes from the menu to the viewer (the menu fading out, the piece fading
# in), from its trace (LUMIVOX_TRACE): the program runs in a tmux pane on a small collection of
# full screens of colour, Enter is sent at the menu, and the writes from the key to the viewer's
# first wait for a key are summed and set against the aim of 40 KB.
# Usage: bench/terminal_fade.sh [LUMIVOX_BINARY [BUILD_DIR]]
here=$(dirname "$0")
set -- "${1:-$here/../build/lumivox}" "${2:-$here/../build}"
source "$here/../tests/scripts/terminal_support.bash"

dir=$WORK/collection
art=$(colour_screen_art)
args=()
for i in $(seq 10 29); do args+=("P$i.ANS" "@@DESCRIPT \"Piece $i\"\r\n$art"); done
make_collection "$dir" "${args[@]}"
start_in_pane "$dir" 80 25 "LUMIVOX_TRACE=$WORK/trace.txt"
wait_until 20 sh -c "[ \"\$(grep -c '^keywait' '$WORK/trace.txt' 2>/dev/null)\" -ge 1 ]" ||
  fail "the menu did not come"
send_keys Enter
wait_until 20 sh -c "[ \"\$(grep -c '^keywait' '$WORK/trace.txt' 2>/dev/null)\" -ge 2 ]" ||
  fail "the viewer did not come"
kill -TERM "$(program_pid)"
wait_for_exit 10

awk '
  $1 == "key" && !at { at = $6 }
  $1 == "write" && at && !done { bytes += $3; writes++ }
  $1 == "keywait" && at && !done { done = 1; end = $2 }
  END {
    printf "menu to viewer (two fades): %d bytes in %d writes over %.0f ms; aim 40960: ratio %.2f\n",
      bytes, writes, (end - at) / 1000, bytes / 40960
  }
' "$WORK/trace.txt"
