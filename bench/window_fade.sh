#!/usr/bin/env bash
# What the window's fades cost: the closing sequence (the menu fading out, the closing picture
# faded in and out, the credits faded in) under Xvfb. A fade presents one frame an emulated
# frame, so the presents of consecutive frames are the fades: the process's processor time from
# the first present of each to its last (from the timing trace, LUMIVOX_TRACE) over the time
# between them is the fade's share of a core, everything the process does then included (the
# music, the emulated program, the presents). Run as: bench/window_fade.sh build/lumivox build
source "$(dirname "$0")/../tests/scripts/support/Window.bash"
StartDisplay
dir=$WORK/collection
MakeCollection "$dir"
StartAtMenu "$dir"
pid=$LUMIVOX_PID
ticks=$(getconf CLK_TCK)
server=${PIDS[0]}
before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
serverBefore=$(awk '{print $14 + $15}' "/proc/$server/stat")
start=$(date +%s%N)
FocusWindow "$window"
xdotool key Escape
WaitForTrace "$dir" hold 1 60 || fail "the credits never came"
after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
serverAfter=$(awk '{print $14 + $15}' "/proc/$server/stat")
end=$(date +%s%N)
awk -v ms=$(((end - start) / 1000000)) -v cpu=$(((after - before) * 1000 / ticks)) \
  -v x=$(((serverAfter - serverBefore) * 1000 / ticks)) \
  'BEGIN { printf "closing sequence: %d ms of processor time in %d ms (%.1f %% of a core), the X server %d ms (%.1f %%)\n", cpu, ms, 100 * cpu / ms, x, 100 * x / ms }'
# A fade: at least 32 presents each less than 30 ms after the one before, after the Esc key (the
# menu's fade-out, the picture's fade-in, its fade-out and the credits' fade-in, the last two
# one run).
awk '/^key 1 1B / { after = 1 } after' "$dir/trace.txt" | awk '
  function close_run() {
    if (n >= 32) {
      fades++
      printf "fade %d: %d presents in %.0f ms, %.1f ms of processor time (%.1f %% of a core), mean present %.0f us\n",
        fades, n, (last - begin) / 1000, (cpu - cpu0) / 1000, 100 * (cpu - cpu0) / (last - begin), c / n
    }
    n = 0; c = 0
  }
  /^present / {
    if (n > 0 && $2 - last > 30000) close_run()
    if (n == 0) { begin = $2; cpu0 = $4 }
    n++; c += $3; last = $2; cpu = $4
  }
  END { close_run() }'
xdotool key space
wait "$pid" || true
