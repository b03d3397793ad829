#!/usr/bin/env bash
# Waiting costs next to nothing: the CPU time the whole process (every thread) uses over
# 5 seconds idle in the menu, and in the viewer over a piece whose letters blink (a present
# every half blink), stays under 2% of one core (10 of 500 clock ticks at 100 a second).
source "$(dirname "$0")/support/Window.bash"
NeedsReleaseTree
StartDisplay
dir=$WORK/collection
MakeCollection "$dir"
# IDLE_ARGS is a list of words, split on purpose.
# shellcheck disable=SC2086
StartWindow "$dir" ${IDLE_ARGS:-}
hz=$(getconf CLK_TCK)

IdleTicks() {
  local before after
  sleep 0.5 # the last presents of the fade-in are done
  before=$(CpuTicks "$LUMIVOX_PID")
  sleep 5
  after=$(CpuTicks "$LUMIVOX_PID")
  echo $((after - before))
}

WaitForTrace "$dir" keywait 1 90 || fail "the menu never waited for a key"
menu=$(IdleTicks)
echo "menu: $menu ticks of $((5 * hz)) in 5 s"
window=$(WindowOf "$LUMIVOX_PID")
FocusWindow "$window"
xdotool key Return
WaitForTrace "$dir" keywait 2 || fail "the viewer never waited for a key"
viewer=$(IdleTicks)
echo "viewer with blinking letters: $viewer ticks of $((5 * hz)) in 5 s"
[ $((menu * 50)) -lt $((5 * hz)) ] || fail "idle in the menu took $menu ticks in 5 s"
[ $((viewer * 50)) -lt $((5 * hz)) ] || fail "idle in the viewer took $viewer ticks in 5 s"

kill -TERM "$LUMIVOX_PID"
wait "$LUMIVOX_PID" || true
echo "ok"
