#!/usr/bin/env bash
# How long a SIGTERM takes to end the program while the viewer reads a line of 8 GiB (a hole,
# which takes no room): the headless host opens the collection's one piece, the signal comes a
# second later, and the time from it to the program's end is printed, five times.
# Usage: bench/signal_during_read.sh [LUMIVOX_BINARY]
set -euo pipefail
lumivox=$(realpath "${1:-$(dirname "$0")/../build/lumivox}")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for f in Vok.vkp Vok2.vkp Vok.VKM voksb10.drv; do printf 'stand-in\r\n' >"$dir/$f"; done
printf '@@DESCRIPT "Huge"\r\na line without end' >"$dir/HUGE.ANS"
truncate -s 8G "$dir/HUGE.ANS"
cd "$dir"
for _ in 1 2 3 4 5; do
  env -u DISPLAY -u WAYLAND_DISPLAY LUMIVOX_HOST=headless LUMIVOX_KEYS=Enter "$lumivox" \
    >/dev/null 2>&1 &
  pid=$!
  sleep 1
  start=$(date +%s%N)
  kill -TERM "$pid"
  code=0
  wait "$pid" || code=$?
  end=$(date +%s%N)
  echo "signal to end: $(((end - start) / 1000000)) ms (exit code $code)"
done
