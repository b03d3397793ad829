#!/usr/bin/env bash
# Music in the terminal: the terminal host plays the collection's module on this machine's audio
# device (here SDL's dummy device, with the LUMIVOX_AUDIO copy to listen in), from the opening
# picture to the credits; over SSH it opens no device, the run is silent, and SDL (loaded with
# the audio device only) never comes into the process.
source "$(dirname "$0")/terminal_support.bash"

[ -f "$BUILD/demo/Vok.VKM" ] || fail "no demo collection in $BUILD/demo"
dir=$WORK/demo
mkdir -p "$dir"
cp "$BUILD"/demo/* "$dir/"
chmod u+w "$dir"/*

# Waits (up to SECONDS) until the pane's plain text holds TEXT.
wait_for_words() {
  local text=$1 seconds=$2 _
  for _ in $(seq $((seconds * 10))); do
    tmux -L "$SOCKET" capture-pane -p -t 0 | grep -qF "$text" && return 0
    sleep 0.1
  done
  return 1
}

# True when the WAV holds a sample other than silence.
has_sound() {
  [ -s "$1" ] && [ "$(tail -c +45 "$1" | tr -d '\000' | head -c 1 | wc -c)" -gt 0 ]
}

run_to_the_credits() {
  local wav=$1
  shift
  start_in_pane "$dir" 80 25 SDL_AUDIODRIVER=dummy LUMIVOX_AUDIO="$wav" "$@"
  wait_for_words "Cabin in the snow" 60 || fail "the menu did not show"
  SDL_LOADED=no
  if grep -q libSDL2 "/proc/$(program_pid)/maps"; then SDL_LOADED=yes; fi
  send_keys Escape
  wait_for_exit 60
  [ "$PANE_EXIT" = 0 ] || fail "exit code $PANE_EXIT"
  expect_terminal_restored
  tmux -L "$SOCKET" capture-pane -p -t 0 | grep -qF "Coded by Mr. Dovan" || fail "no credits"
}

run_to_the_credits "$WORK/local.wav"
has_sound "$WORK/local.wav" || fail "no music reached the audio device"
[ "$SDL_LOADED" = yes ] || fail "the audio device played without SDL in the process"

run_to_the_credits "$WORK/ssh.wav" SSH_TTY=/dev/pts/9
if has_sound "$WORK/ssh.wav"; then fail "a run over SSH played on this machine's device"; fi
[ "$SDL_LOADED" = no ] || fail "a silent run loaded SDL"
echo "ok"
