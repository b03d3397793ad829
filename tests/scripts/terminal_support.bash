# Shared by the terminal host's scripted tests (sourced, not a test of its own): a private tmux
# server, a collection in a temporary directory, the program run in a pane by a wrapper that
# records the terminal's settings before and after, the pane read back, and the headless host's
# dumps to compare it with.
#
# The sourcing script is run as: bash SCRIPT LUMIVOX_BINARY BUILD_DIR

set -euo pipefail

LUMIVOX=$(realpath "$1")
BUILD=$(realpath "$2")
PANEDIFF=$BUILD/panediff

source "$(dirname "${BASH_SOURCE[0]}")/support/Prerequisites.bash"
if ! command -v tmux >/dev/null 2>&1; then
  SkipWithout "tmux is not installed"
fi

WORK=$(mktemp -d)
chmod 755 "$WORK"
# Each pane has a server of its own: a new server on the socket of one just killed can find it
# still going away.
SOCKET_BASE="lumivox-test-$$-$RANDOM"
SOCKET=$SOCKET_BASE-0
PANES=0
export LANG=C.UTF-8
# The servers' sockets stay in the temporary directory, and go with it.
export TMUX_TMPDIR=$WORK
unset TMUX

cleanup() {
  local n
  for n in $(seq 0 "$PANES"); do
    tmux -L "$SOCKET_BASE-$n" kill-server >/dev/null 2>&1 || true
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# A collection: the four data files (stand-ins) and described art files given as NAME CONTENT.
make_collection() {
  local dir=$1
  shift
  mkdir -p "$dir"
  local f
  for f in Vok.vkp Vok2.vkp Vok.VKM voksb10.drv; do printf 'stand-in\r\n' >"$dir/$f"; done
  while [ $# -ge 2 ]; do
    printf '%b' "$2" >"$dir/$1"
    shift 2
  done
}

# An art file's body (for printf %b) of 24 rows of 80 cells in changing colours: every cell of
# the screen fades.
colour_screen_art() {
  local row column art=""
  for row in $(seq 24); do
    for column in $(seq 0 9); do
      art+="\\033[$((30 + (row + column) % 8));4$(((row + column / 2) % 8))m#+#+#+#+"
    done
    art+="\\033[0m\\r\\n"
  done
  printf '%s' "$art"
}

# Runs the program with the headless host in a collection: dumps in DIR/headless, its exit code
# in HEADLESS_EXIT; HEADLESS_ENV may add VAR=VALUE settings. Arguments: DIR KEYS [arguments...]
HEADLESS_ENV=()
# HEADLESS_EXIT is read by the scripts that source this file.
# shellcheck disable=SC2034
run_headless() {
  local dir=$1 keys=$2
  shift 2
  rm -rf "$dir/headless"
  mkdir -p "$dir/headless"
  HEADLESS_EXIT=0
  (cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY "${HEADLESS_ENV[@]}" LUMIVOX_HOST=headless \
    LUMIVOX_KEYS="$keys" LUMIVOX_DUMP="$dir/headless" "$LUMIVOX" "$@" >/dev/null 2>&1) ||
    HEADLESS_EXIT=$?
}

# Starts the program in a new pane of WIDTH x HEIGHT in the collection DIR, with the terminal
# host, and returns once it runs. The pane's shell clears the screen, records `stty -g` in
# $WORK/stty.before, runs the program (its pid in $WORK/pid, then said down the pipe
# $WORK/started), prints "EXIT=N", records $WORK/stty.after and then says N down the pipe
# $WORK/ended (read by wait_for_exit). This shell holds both pipes open for reading and writing,
# so that neither side ever blocks opening one and a read ends at the moment of the write.
# Arguments: DIR WIDTH HEIGHT [VAR=VALUE...] [-- program arguments...]
start_in_pane() {
  local dir=$1 width=$2 height=$3
  shift 3
  local env=() args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    env+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  args=("$@")
  rm -f "$WORK/pid" "$WORK/stty.before" "$WORK/stty.after" "$WORK/started" "$WORK/ended"
  mkfifo "$WORK/started" "$WORK/ended"
  [ -z "${STARTED_FD:-}" ] || exec {STARTED_FD}>&- {ENDED_FD}>&-
  exec {STARTED_FD}<>"$WORK/started" {ENDED_FD}<>"$WORK/ended"
  {
    echo '#!/bin/bash'
    echo "cd $(printf '%q' "$dir")"
    echo "stty -g >$WORK/stty.before"
    printf '%s\n' "printf '\\033[H\\033[2J'"
    printf 'sh -c '\''echo $$ >%s; echo $$ >%s; exec env -u DISPLAY -u WAYLAND_DISPLAY LUMIVOX_HOST=terminal COLORTERM=truecolor %s "$@"'\'' lumivox' \
      "$WORK/pid" "$WORK/started" "${env[*]:-}"
    printf ' %q' "$LUMIVOX" "${args[@]}"
    echo
    echo 'code=$?'
    # shellcheck disable=SC2016 # expanded by the pane's shell
    echo 'echo "EXIT=$code"'
    echo "stty -g >$WORK/stty.after"
    echo "echo \$code >$WORK/ended"
    echo 'exec sleep 600'
  } >"$WORK/pane.sh"
  chmod +x "$WORK/pane.sh"
  PANES=$((PANES + 1))
  SOCKET=$SOCKET_BASE-$PANES
  tmux -L "$SOCKET" -f /dev/null new-session -d -x "$width" -y "$height" "$WORK/pane.sh"
  tmux -L "$SOCKET" set -g set-clipboard on
  tmux -L "$SOCKET" select-pane -t 0 -T lumivox-test
  local pid=""
  read -r -t 120 -u "$STARTED_FD" pid || true
  [ -n "$pid" ] || fail "the program did not start in the pane"
}

# Waits until a command succeeds, looking every 50 ms for at most SECONDS (a bound for a run gone
# wrong, far above any wait of a loaded machine); false after that.
# Arguments: SECONDS COMMAND [arguments...]
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

program_pid() {
  cat "$WORK/pid"
}

capture() {
  tmux -L "$SOCKET" capture-pane -p -e -N -t 0 >"$1"
}

cursor_state() {
  tmux -L "$SOCKET" display -p -t 0 '#{cursor_x},#{cursor_y},#{cursor_flag}'
}

pane_title() {
  tmux -L "$SOCKET" display -p -t 0 '#{pane_title}'
}

send_keys() {
  tmux -L "$SOCKET" send-keys -t 0 "$@"
}

# Answering the program's key waits from the pane: key_dumps (the headless key-wait dumps, in
# order), tmux_keys (the key for each) and next (the wait to answer) are the caller's. When the
# captured pane ($WORK/pane.txt) agrees with the next wait's headless screen, sends its key.
# shellcheck disable=SC2154  # key_dumps, tmux_keys and dir are the caller's
answer_key_wait() {
  if "$PANEDIFF" --cursor "$(cursor_state)" "$WORK/pane.txt" \
    "$dir/headless/${key_dumps[$next]}" >"$WORK/diff.txt"; then
    echo "key wait ${key_dumps[$next]}: the pane agrees; sending ${tmux_keys[$next]}"
    send_keys "${tmux_keys[$next]}"
    next=$((next + 1))
    sleep 0.2
  fi
}

# Fails, with the last difference, unless every key wait was answered.
expect_key_waits_answered() {
  if [ "$next" -lt ${#key_dumps[@]} ]; then
    cat "$WORK/diff.txt"
    fail "the pane never showed the screen of ${key_dumps[$next]}"
  fi
}

pane_tty() {
  tmux -L "$SOCKET" display -p -t 0 '#{pane_tty}'
}

# The exit line the pane's shell prints after the program, or nothing yet.
exit_line() {
  tmux -L "$SOCKET" capture-pane -p -t 0 | grep -o 'EXIT=[0-9]*' | head -1 || true
}

# Waits (up to SECONDS) until the program has ended and the pane's shell has recorded the
# terminal's settings after it; its exit code in PANE_EXIT.
# shellcheck disable=SC2034  # PANE_EXIT is read by the scripts that source this file
wait_for_exit() {
  local seconds=$1
  PANE_EXIT=""
  read -r -t "$seconds" -u "$ENDED_FD" PANE_EXIT || true
  [ -n "$PANE_EXIT" ] || fail "the program did not end within $seconds seconds"
}

# Waits (up to SECONDS) until a pane row (0-based) shows TEXT from a column (0-based) on.
wait_for_text() {
  local row=$1 column=$2 text=$3 seconds=$4 _
  for _ in $(seq $((seconds * 20))); do
    capture "$WORK/pane.txt"
    local line
    line=$("$PANEDIFF" --row "$row" "$WORK/pane.txt" 2>/dev/null || true)
    [ "${line:$column:${#text}}" = "$text" ] && return 0
    sleep 0.05
  done
  return 1
}

expect_terminal_restored() {
  [ -s "$WORK/stty.before" ] || fail "no terminal settings before the run"
  [ -s "$WORK/stty.after" ] || fail "no terminal settings after the run"
  if ! cmp -s "$WORK/stty.before" "$WORK/stty.after"; then
    echo "before: $(cat "$WORK/stty.before")"
    echo "after:  $(cat "$WORK/stty.after")"
    fail "the terminal's settings were not given back"
  fi
  tmux -L "$SOCKET" display -p -t 0 '#{alternate_on}' | grep -qx 0 ||
    fail "the pane is still on the alternate screen"
}
