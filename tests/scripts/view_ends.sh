#!/usr/bin/env bash
# lumivox-view removes its temporary collection however the viewer ends: Esc (headless host),
# the keys running out, a folder, a single file, a missing target, SIGTERM sent to
# lumivox-view while the viewer holds a terminal (passed on: 128 + 15), and a crash of the viewer
# (SIGSEGV: 128 + 11). The viewer's exit code is passed on each time.
source "$(dirname "$0")/terminal_support.bash"

VIEW=$BUILD/lumivox-view
[ -x "$VIEW" ] || fail "no $VIEW"
art=$WORK/art
mkdir -p "$art" "$WORK/tmp"
printf '\033[1;31mhello\033[0m\r\n' >"$art/HELLO.ANS"
printf 'second piece\r\n' >"$art/SECOND.ASC"

expect_no_leftovers() {
  local left
  left=$(find "$WORK/tmp" -mindepth 1 -maxdepth 1)
  [ -z "$left" ] || fail "$1: left behind: $left"
}

# Runs lumivox-view with the headless host; expects the exit code.
headless_view() {
  local what=$1 keys=$2 expected=$3 target=$4 status=0
  env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$WORK/tmp" LUMIVOX_HOST=headless \
    LUMIVOX_KEYS="$keys" "$VIEW" "$target" >"$WORK/out.txt" 2>&1 || status=$?
  [ "$status" = "$expected" ] || { cat "$WORK/out.txt"; fail "$what: exit code $status, not $expected"; }
  expect_no_leftovers "$what"
  echo "ok: $what"
}

headless_view "a folder, Esc" Esc 0 "$art"
grep -q "Lumivox v1.o3" "$WORK/out.txt" || fail "the viewer did not run on the folder"
headless_view "a single file, the piece opened, Esc twice" Enter,Esc,Esc 0 "$art/HELLO.ANS"
headless_view "the keys running out" Enter 124 "$art/HELLO.ANS"
headless_view "a target that is missing" Esc 1 "$WORK/missing"

# A folder that holds the temporary folder's place: the collection is made in the next place.
mkdir -p "$art/tmp" "$WORK/runtime"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$art/tmp" XDG_RUNTIME_DIR="$WORK/runtime" \
  LUMIVOX_HOST=headless LUMIVOX_KEYS=Esc "$VIEW" "$art" >"$WORK/out.txt" 2>&1 || status=$?
[ "$status" = 0 ] || { cat "$WORK/out.txt"; fail "TMPDIR inside the target: exit code $status"; }
[ -z "$(find "$art/tmp" "$WORK/runtime" -mindepth 1)" ] || fail "TMPDIR inside the target: left behind"
rmdir "$art/tmp"
echo "ok: TMPDIR inside the target"

# Whether lumivox-view's viewer runs in the pane and has taken the terminal: its pid in VIEWER.
viewer_running() {
  VIEWER=$(pgrep -P "$(program_pid)" -x lumivox || true)
  [ -n "$VIEWER" ] && stty -F "$(pane_tty)" -a 2>/dev/null | grep -q -- '-icanon'
}

# Waits until lumivox-view has started the viewer in the pane.
wait_for_viewer() {
  wait_until 60 viewer_running || fail "lumivox-view did not start the viewer"
}

# The panes run lumivox-view, which starts the viewer with the terminal host.
# shellcheck disable=SC2034 # read by start_in_pane
LUMIVOX=$VIEW
start_in_pane "$WORK" 80 25 "TMPDIR=$WORK/tmp" -- "$art"
wait_for_viewer
[ -n "$(find "$WORK/tmp" -mindepth 1 -maxdepth 1)" ] || fail "no temporary collection while viewing"
kill -TERM "$(program_pid)"
wait_for_exit 60
[ "$PANE_EXIT" = 143 ] || fail "SIGTERM: exit code $PANE_EXIT, not 143"
expect_terminal_restored
expect_no_leftovers "SIGTERM"
tmux -L "$SOCKET" kill-server >/dev/null 2>&1 || true
echo "ok: SIGTERM to lumivox-view"

start_in_pane "$WORK" 80 25 "TMPDIR=$WORK/tmp" -- "$art"
wait_for_viewer
kill -SEGV "$VIEWER"
wait_for_exit 60
[ "$PANE_EXIT" = 139 ] || fail "a crash of the viewer: exit code $PANE_EXIT, not 139"
expect_no_leftovers "a crash of the viewer"
echo "ok: a crash of the viewer"

# SIGKILL to lumivox-view, which cannot pass it on: the viewer is hung up on, gives the terminal
# back and ends, instead of running on, orphaned, on the terminal; the temporary collection is
# removed all the same.
start_in_pane "$WORK" 80 25 "TMPDIR=$WORK/tmp" -- "$art"
wait_for_viewer
kill -KILL "$(program_pid)"
# The pane's shell may print its EXIT line before the viewer leaves the alternate screen, which
# takes the line with it: the viewer's end is waited for instead, then the shell's.
for _ in $(seq 200); do
  kill -0 "$VIEWER" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$VIEWER" 2>/dev/null && fail "SIGKILL: the viewer runs on, orphaned"
for _ in $(seq 200); do
  [ -s "$WORK/stty.after" ] && break
  sleep 0.05
done
stty -F "$(pane_tty)" -g >"$WORK/stty.after"
expect_terminal_restored
# The temporary collection goes too, removed by lumivox-view's guard once lumivox-view is gone.
for _ in $(seq 200); do
  [ -z "$(find "$WORK/tmp" -mindepth 1 -maxdepth 1)" ] && break
  sleep 0.05
done
expect_no_leftovers "SIGKILL"
echo "ok: SIGKILL to lumivox-view ends its viewer and leaves nothing"
