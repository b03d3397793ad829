#!/usr/bin/env bash
# The window's start without a graphics card (under Xvfb): peak memory (VmHWM once the menu waits
# for a key), the shared objects mapped then, and the first frame on screen (the end of the first
# present, from the host's start, by the timing trace), as chosen by the window itself and with
# SDL_RENDER_DRIVER=software in the same run; medians of RUNS starts, each against its limit
# (35 MB, 20 ms) as a ratio. Run as: bench/window_start.sh build/lumivox build [RUNS]
source "$(dirname "$0")/../tests/scripts/support/Window.bash"
runs=${3:-9}
StartDisplay
dir=$WORK/collection
MakeCollection "$dir"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
measure() {
  local label=$1 memory=() maps=() first=()
  shift
  for _ in $(seq "$runs"); do
    StartWindow "$dir" "$@"
    WaitForTrace "$dir" keywait 1 90 || fail "the menu never waited for a key"
    memory+=("$(awk '/^VmHWM/ { print $2 }' "/proc/$LUMIVOX_PID/status")")
    maps+=("$(awk '$6 ~ /\.so/ { print $6 }' "/proc/$LUMIVOX_PID/maps" | sort -u | wc -l)")
    first+=("$(awk '/^present / { print $2 + $3; exit }' "$dir/trace.txt")")
    kill "$LUMIVOX_PID"
    wait "$LUMIVOX_PID" 2>/dev/null || true
  done
  local kb objects us
  kb=$(printf '%s\n' "${memory[@]}" | median)
  objects=$(printf '%s\n' "${maps[@]}" | median)
  us=$(printf '%s\n' "${first[@]}" | median)
  awk -v l="$label" -v kb="$kb" -v o="$objects" -v us="$us" 'BEGIN {
    printf "%-26s peak %.1f MB (%.2fx the 35 MB aim), %d shared objects, first frame %.1f ms (%.2fx the 20 ms aim)\n",
      l, kb / 1024, kb / 1024 / 35, o, us / 1000, us / 1000 / 20 }'
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $runs starts each"
measure "the window's own choice:"
SDL_RENDER_DRIVER=software measure "SDL_RENDER_DRIVER=software:"
