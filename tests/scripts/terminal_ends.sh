#!/usr/bin/env bash
# The ways a run with the terminal host ends, in tmux: the usage text, refusals (a CGA, a monochrome
# display in mode 7's greys, a missing data file) and a run-time error leave the screen the headless host leaves; SIGTERM, SIGINT, SIGHUP, SIGPIPE and SIGPWR end it with 128 +
# the signal; a crash signal gives the terminal back and the process dies of it; a stop gives the
# terminal back until the run continues. Every time the terminal's settings are given back as
# they were. Ctrl+C and Ctrl+\ typed at the terminal are keys, not signals.
source "$(dirname "$0")/terminal_support.bash"

dir=$WORK/collection
make_collection "$dir" A.ANS '@@DESCRIPT "First piece"\r\nhello\r\n' \
  B.ANS '@@DESCRIPT "Second piece"\r\n'

# Whether the run has taken the terminal (raw mode, alternate screen).
terminal_taken() {
  stty -F "$(pane_tty)" -a 2>/dev/null | grep -q -- '-icanon' &&
    tmux -L "$SOCKET" display -p -t 0 '#{alternate_on}' | grep -qx 1
}

# Starts a run and waits until it has taken the terminal.
start_and_wait_for_raw() {
  start_in_pane "$@"
  wait_until 60 terminal_taken || fail "the program did not take the terminal"
}

end_pane() {
  tmux -L "$SOCKET" kill-server >/dev/null 2>&1 || true
}

# The screens of the quick ends, against the headless host's.
check_quick_end() {
  local what=$1 expected_exit=$2 in=$3
  shift 3
  HEADLESS_ENV=("${PANE_ENV[@]}")
  run_headless "$in" "" "$@"
  start_in_pane "$in" 80 25 "${PANE_ENV[@]}" -- "$@"
  wait_for_exit 10
  [ "$PANE_EXIT" = "$expected_exit" ] || fail "$what: exit code $PANE_EXIT, not $expected_exit"
  [ "$HEADLESS_EXIT" = "$expected_exit" ] || fail "$what: headless exit code $HEADLESS_EXIT"
  capture "$WORK/final.txt"
  if ! "$PANEDIFF" --final "$WORK/final.txt" "$in/headless/final.txt"; then
    cat -v "$WORK/final.txt"
    fail "$what: the final screen differs from the headless host's"
  fi
  expect_terminal_restored
  end_pane
  echo "ok: $what"
}

PANE_ENV=()
check_quick_end "usage text" 0 "$dir" /?
# Without COLORTERM's word for 24-bit colour, the 256-colour palette.
PANE_ENV=(COLORTERM=)
check_quick_end "usage text in 256 colours" 0 "$dir" /?
grep -q $'\e\[[0-9;]*38;5;' "$WORK/final.txt" || fail "no 256-colour SGR in the pane"
PANE_ENV=(LUMIVOX_MACHINE=display=cga)
check_quick_end "refusal of a CGA" 1 "$dir"
# Mode 7: the refusal in the monochrome greys (normal 2Ah as AAh), nothing in colour.
PANE_ENV=(LUMIVOX_MACHINE=display=hercules)
check_quick_end "refusal of a monochrome display" 1 "$dir"
grep -q '38;2;170;170;170' "$WORK/final.txt" || fail "the monochrome refusal is not grey"
if grep -oE '[34]8;2;[0-9;]+' "$WORK/final.txt" | grep -vqE '^[34]8;2;(0;0;0|170;170;170)$'; then
  fail "the monochrome refusal shows a colour"
fi
PANE_ENV=()
incomplete=$WORK/incomplete
make_collection "$incomplete"
rm "$incomplete/Vok2.vkp"
check_quick_end "refusal of an incomplete collection" 0 "$incomplete"

# A run-time error naming a file whose name is an escape sequence: the name shows as glyphs, the
# title stays. Permission bits only count for an unprivileged user.
errdir=$WORK/runtime-error
make_collection "$errdir" A.ANS '@@DESCRIPT "First piece"\r\n'
name=$(printf '\033]2;PWNED\007.ANS')
printf '@@DESCRIPT "Locked"\r\n' >"$errdir/$name"
chmod 0 "$errdir/$name"
chmod 755 "$errdir"
runner=()
if [ "$(id -u)" = 0 ]; then
  if [ -x /usr/bin/setpriv ]; then
    runner=(/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups)
  else
    runner=(skip)
  fi
fi
if [ "${runner[*]:-}" != skip ]; then
  rm -rf "$errdir/headless"
  mkdir -m 777 "$errdir/headless"
  HEADLESS_EXIT=0
  (cd "$errdir" && env LUMIVOX_HOST=headless LUMIVOX_DUMP="$errdir/headless" \
    "${runner[@]}" "$LUMIVOX" >/dev/null 2>&1) || HEADLESS_EXIT=$?
  real_lumivox=$LUMIVOX
  if [ ${#runner[@]} -gt 0 ]; then
    printf '#!/bin/sh\nexec %s %s "$@"\n' "${runner[*]}" "$real_lumivox" >"$WORK/as-nobody"
    chmod 755 "$WORK/as-nobody"
    LUMIVOX=$WORK/as-nobody
  fi
  start_in_pane "$errdir" 80 25
  title=$(pane_title)
  wait_for_exit 40
  LUMIVOX=$real_lumivox
  if ! { [ "$PANE_EXIT" = 5 ] && [ "$HEADLESS_EXIT" = 5 ]; }; then
    fail "run-time error: exit codes $PANE_EXIT and $HEADLESS_EXIT, not 5"
  fi
  capture "$WORK/final.txt"
  "$PANEDIFF" --final "$WORK/final.txt" "$errdir/headless/final.txt" ||
    fail "run-time error: the final screen differs from the headless host's"
  grep -q "opening ←]2;PWNED" <(tmux -L "$SOCKET" capture-pane -p -t 0) ||
    fail "run-time error: the file's name does not show as glyphs"
  [ "$(pane_title)" = "$title" ] || fail "run-time error: the title changed"
  expect_terminal_restored
  end_pane
  echo "ok: run-time error"
else
  echo "skipped: run-time error (no setpriv to run unprivileged)"
fi

# Ends a run by a signal, early or at the scan screen: 128 + the signal (or death by it), the
# terminal given back; at the scan screen, that screen is left on the terminal.
end_by_signal() {
  local signal=$1 moment=$2
  start_and_wait_for_raw "$dir" 80 25
  if [ "$moment" = scan ]; then
    wait_for_text 11 29 "[Reading File Descriptions]" 20 || fail "no scan screen"
  else
    sleep 0.5
  fi
  kill -s "$signal" "$(program_pid)"
  wait_for_exit 10
  local expected=$((128 + $(kill -l "$signal")))
  [ "$PANE_EXIT" = "$expected" ] || fail "SIG$signal: exit status $PANE_EXIT, not $expected"
  if [ "$moment" = scan ]; then
    capture "$WORK/final.txt"
    local row
    row=$("$PANEDIFF" --row 11 "$WORK/final.txt")
    [ "${row:29:27}" = "[Reading File Descriptions]" ] ||
      fail "SIG$signal at the scan screen: the screen was not left on the terminal"
  fi
  expect_terminal_restored
  end_pane
  echo "ok: SIG$signal ($moment)"
}

# Ending from outside (PIPE and PWR too), and crashes and the other deadly signals (the process
# dies of the signal).
for signal in TERM INT HUP PIPE PWR SEGV ABRT PROF; do end_by_signal "$signal" early; done
for signal in TERM SEGV; do end_by_signal "$signal" scan; done

# Ctrl+C and Ctrl+\ are keys: the run goes on. A stop gives the terminal back; continuing takes
# it again.
start_and_wait_for_raw "$dir" 80 25
send_keys C-c "C-\\"
sleep 0.5
kill -0 "$(program_pid)" 2>/dev/null || fail "Ctrl+C or Ctrl+\\ ended the run"
[ -z "$(exit_line)" ] || fail "Ctrl+C or Ctrl+\\ ended the run"
kill -s TSTP "$(program_pid)"
sleep 0.5
stty -F "$(pane_tty)" -g | cmp -s - "$WORK/stty.before" ||
  fail "a stopped run keeps the terminal in its own settings"
tmux -L "$SOCKET" display -p -t 0 '#{alternate_on}' | grep -qx 0 ||
  fail "a stopped run keeps the alternate screen"
kill -s CONT "$(program_pid)"
sleep 0.5
stty -F "$(pane_tty)" -a | grep -q -- '-icanon' || fail "a continued run is not in raw mode"
tmux -L "$SOCKET" display -p -t 0 '#{alternate_on}' | grep -qx 1 ||
  fail "a continued run is not on the alternate screen"
kill -s TERM "$(program_pid)"
wait_for_exit 10
[ "$PANE_EXIT" = 143 ] || fail "SIGTERM after a stop: exit code $PANE_EXIT"
expect_terminal_restored
echo "ok: keys that are no signals, stop and continue"
