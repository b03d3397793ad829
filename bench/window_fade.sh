#!/usr/bin/env bash
# What the window's fades cost: the closing sequence (the menu fading out, the closing picture
# faded in and out, the credits faded in) under Xvfb, as the process's processor time over the
# sequence and the presents' own cost from the timing trace (LUMIVOX_TRACE). A fade presents
# one frame an emulated frame (70 a second), so a fade's share of a core is about the mean
# present cost times 70. Run as: bench/window_fade.sh build/lumivox build
source "$(dirname "$0")/../tests/scripts/support/Window.bash"
StartDisplay
dir=$WORK/collection
MakeCollection "$dir"
StartAtMenu "$dir"
pid=$LUMIVOX_PID
ticks=$(getconf CLK_TCK)
before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
start=$(date +%s%N)
FocusWindow "$window"
first=$(grep -c '^present ' "$dir/trace.txt")
xdotool key Escape
WaitForTrace "$dir" hold 1 60 || fail "the credits never came"
after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
end=$(date +%s%N)
awk -v ms=$(((end - start) / 1000000)) -v cpu=$(((after - before) * 1000 / ticks)) \
  'BEGIN { printf "closing sequence: %d ms of processor time in %d ms (%.1f %% of a core)\n", cpu, ms, 100 * cpu / ms }'
tail -n +"$((first + 1))" "$dir/trace.txt" | awk '/^present / { n++; c += $3 }
  END { printf "%d presents, mean cost %.0f us: a fade takes about %.1f %% of a core\n", n, c / n, c / n * 70 / 10000 }'
xdotool key space
wait "$pid" || true
