#!/usr/bin/env bash
# Scrolling in the terminal: the viewer's window moved a line or a page at a time shows in the
# pane as the headless host's dumps show it at every key wait (the band moved by the terminal in
# a scroll region, the rest drawn by difference), and a one-line scroll sends a small part of
# what drawing its changed cells would (at most 725 bytes, a quarter of 2.9 KB).
source "$(dirname "$0")/terminal_support.bash"

dir=$WORK/collection
body=""
for i in $(seq 1 40); do
  body+="\\033[1;$((31 + i % 7));4$((i % 8))mline $i of the piece \\033[0m$(printf '%*s' $((i % 30)) '' | tr ' ' '#')\\r\\n"
done
make_collection "$dir" LONG.ANS "@@DESCRIPT \"A long piece\"\\r\\n$body"

headless_keys=(Enter Down Down Up PgDn Down Up Up Esc Esc)
tmux_keys=(Enter Down Down Up NPage Down Up Up Escape Escape)
run_headless "$dir" "$(IFS=,; echo "${headless_keys[*]}")"
mapfile -t key_dumps < <(find "$dir/headless" -maxdepth 1 -name '*-key.txt' -printf '%f\n' | sort)
[ "${#key_dumps[@]}" -eq "${#headless_keys[@]}" ] || fail "headless key waits: ${#key_dumps[@]}"

start_in_pane "$dir" 80 25 "LUMIVOX_TRACE=$WORK/trace.txt"
next=0
deadline=$((SECONDS + 60))
while [ -z "$(exit_line)" ] && [ $next -lt ${#key_dumps[@]} ]; do
  [ $SECONDS -lt $deadline ] || break
  capture "$WORK/pane.txt"
  answer_key_wait
  sleep 0.03
done
expect_key_waits_answered
wait_for_exit 10

# The bytes written for each key, from the trace: the first Down is a one-line scroll.
awk '$1 == "key" { n++ } $1 == "write" && n { b[n] += $3 } END { for (i = 1; i <= n; i++) print b[i] + 0 }' \
  "$WORK/trace.txt" >"$WORK/bytes.txt"
echo "bytes a key: $(paste -sd' ' "$WORK/bytes.txt")"
down=$(sed -n 2p "$WORK/bytes.txt")
if [ -z "$down" ] || [ "$down" -eq 0 ]; then fail "no bytes for the first Down"; fi
[ "$down" -le 725 ] || fail "a one-line scroll took $down bytes"
echo "ok"
