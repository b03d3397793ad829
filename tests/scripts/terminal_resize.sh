#!/usr/bin/env bash
# Resizing the terminal under a run of the terminal host, in tmux. A terminal smaller than 80x25
# gets a message and the program waits, its time stopped, until the terminal grows; the screen
# is then drawn anew, centred in the larger terminal.
source "$(dirname "$0")/terminal_support.bash"

dir=$WORK/collection
make_collection "$dir" A.ANS '@@DESCRIPT "First piece"\r\nhello\r\n'

resize() {
  tmux -L "$SOCKET" resize-window -t 0 -x "$1" -y "$2"
}

message="Lumivox needs a terminal of at least 80 columns and 25 rows."

# Too small from the start: the message, and nothing goes on.
start_in_pane "$dir" 70 20
wait_for_text 0 0 "${message:0:70}" 10 || fail "no message for a terminal of 70x20"
wait_for_text 1 0 "This one is 70x20" 2 || fail "the message does not give the size"
sleep 2
kill -0 "$(program_pid)" || fail "the program ended while it waited"

# Large enough: the run starts; the scan screen comes centred in 90x28.
resize 90 28
wait_for_text 12 34 "[Reading File Descriptions]" 20 || fail "no scan screen centred in 90x28"

# Too small in the middle of the scan screen's fades: the message, with the program's time
# stopped; grown again, the same screen comes back, centred anew.
resize 60 20
wait_for_text 0 0 "${message:0:60}" 5 || fail "no message for a terminal of 60x20"
sleep 3
resize 100 30
wait_for_text 13 39 "[Reading File Descriptions]" 3 ||
  fail "the scan screen did not come back centred in 100x30: the program's time went on"

# The rest of the run goes on as usual: Esc at the menu ends it (keys before are flushed).
for _ in $(seq 40); do
  [ -n "$(exit_line)" ] && break
  send_keys Escape
  sleep 1
done
wait_for_exit 20
[ "$PANE_EXIT" = 0 ] || fail "exit code $PANE_EXIT"
expect_terminal_restored
echo "ok"
