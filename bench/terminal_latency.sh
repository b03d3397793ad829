#!/usr/bin/env bash
# The terminal host's time from a key to the redrawn screen, from its trace (LUMIVOX_TRACE): the
# program runs in a tmux pane on a small collection, the menu gets 40 cursor keys a fifth of a
# second apart, and for each key the time from reading its bytes to the last write before the
# program waits for the next key is reported (median and largest, in milliseconds), and the
# bytes of those writes. Usage: bench/terminal_latency.sh [LUMIVOX_BINARY [BUILD_DIR]]
here=$(dirname "$0")
set -- "${1:-$here/../build/lumivox}" "${2:-$here/../build}"
source "$here/../tests/scripts/terminal_support.bash"

dir=$WORK/collection
args=()
for i in $(seq 10 29); do args+=("P$i.ANS" "@@DESCRIPT \"Piece $i\"\r\nline of piece $i\r\n"); done
make_collection "$dir" "${args[@]}"
start_in_pane "$dir" 80 25 "LUMIVOX_TRACE=$WORK/trace.txt"
# The menu is up when the program first waits for a key with the menu's rows drawn.
for _ in $(seq 200); do
  grep -q '^keywait' "$WORK/trace.txt" 2>/dev/null && break
  sleep 0.05
done
grep -q '^keywait' "$WORK/trace.txt" || fail "the menu did not come"
sleep 0.5
for i in $(seq 40); do
  if [ $((i % 20)) -lt 10 ]; then send_keys Down; else send_keys Up; fi
  sleep 0.2
done
kill -TERM "$(program_pid)"
wait_for_exit 10

awk '
  $1 == "key" { if (at) report(); at = $6; last = 0; bytes = 0 }
  $1 == "write" && at { last = $2; bytes += $3 }
  $1 == "keywait" && at && last { report() }
  function report() { if (last) printf "%.3f %d\n", (last - at) / 1000, bytes; at = 0 }
' "$WORK/trace.txt" | sort -n >"$WORK/latency.txt"
n=$(wc -l <"$WORK/latency.txt")
[ "$n" -gt 0 ] || fail "no key was answered"
median=$(sed -n "$(((n + 1) / 2))p" "$WORK/latency.txt" | cut -d' ' -f1)
largest=$(tail -1 "$WORK/latency.txt" | cut -d' ' -f1)
bytes=$(cut -d' ' -f2 "$WORK/latency.txt" | sort -n | sed -n '1p;$p' | paste -sd' ')
echo "$n keys: key to redrawn screen median $median ms, largest $largest ms; bytes a key (least, most): $bytes"
