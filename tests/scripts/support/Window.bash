# Shared steps of the window tests: a private Xvfb display, a test collection, the window of a
# running lumivox, captures and their comparison. Sourced by tests/scripts/Window*.sh, which are
# run as: bash SCRIPT LUMIVOX_BINARY BUILD_DIR.

set -euo pipefail

LUMIVOX=$(realpath "${1:?usage: SCRIPT LUMIVOX_BINARY BUILD_DIR}")
SUPPORT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d)
PIDS=()

cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb on a free display (exit 77, skipped, when the tools are missing).
StartDisplay() {
  for tool in Xvfb xdotool import compare convert python3; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$WORK/display" \
    >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  local number=""
  for _ in $(seq 100); do
    number=$(tr -dc 0-9 <"$WORK/display")
    [ -n "$number" ] && break
    sleep 0.1
  done
  if [ -z "$number" ]; then
    echo "skipped: Xvfb did not start"
    exit 77
  fi
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY
  export SDL_AUDIODRIVER=dummy
}

# A collection: stand-ins for the data files and described art files, one of them blinking.
MakeCollection() {
  local dir=$1
  mkdir -p "$dir"
  printf 'not a picture' >"$dir/Vok.vkp"
  printf 'not a picture' >"$dir/Vok2.vkp"
  printf 'not a module' >"$dir/Vok.VKM"
  printf 'not a driver' >"$dir/voksb10.drv"
  printf '@@DESCRIPT "Blinking letters"\r\n\033[0;1;33;44mSteady \033[5;31mBLINK\033[0m steady\r\n' \
    >"$dir/BLINK.ANS"
  printf '@@DESCRIPT "Colour bars"\r\n\033[41m    \033[42m    \033[43m    \033[44m    \033[0m\r\n' \
    >"$dir/BARS.ANS"
}

# Starts lumivox in the window in a directory, with its trace; sets LUMIVOX_PID.
StartWindow() {
  local dir=$1
  shift
  rm -f "$dir/trace.txt"
  (cd "$dir" && exec env LUMIVOX_HOST=sdl LUMIVOX_TRACE="$dir/trace.txt" "$LUMIVOX" "$@" \
    >"$dir/stdout.txt" 2>"$dir/stderr.txt") &
  LUMIVOX_PID=$!
  PIDS+=("$LUMIVOX_PID")
}

# Waits until the trace has N lines that start with the word (default 1); false on timeout.
WaitForTrace() {
  local dir=$1 word=$2 count=${3:-1} seconds=${4:-30}
  for _ in $(seq $((seconds * 20))); do
    if [ -f "$dir/trace.txt" ] && [ "$(grep -c "^$word " "$dir/trace.txt")" -ge "$count" ]; then
      return 0
    fi
    kill -0 "$LUMIVOX_PID" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# The window of the running lumivox, once it is shown.
WindowOf() {
  xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1
}

Capture() {
  import -window "$1" "$2"
}

# The normalised root-mean-square difference of two pictures of one size (0: equal, 1: opposite).
Difference() {
  { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed -n 's/.*(\(.*\)).*/\1/p'
}

# Whether a number is below a bound.
Below() {
  awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'
}

# Enlarges a frame as the window does: whole multiples with sharp dots, then smoothed down.
Enlarge() {
  local in=$1 out=$2 width=${3%x*} height=${3#*x}
  local w h
  w=$(identify -format '%w' "$in")
  h=$(identify -format '%h' "$in")
  local big="$(((width + w - 1) / w * w))x$(((height + h - 1) / h * h))"
  convert "$in" -filter point -resize "$big!" -filter Triangle -resize "$3!" "$out"
}

# The headless host's PNG of the same run's first completed fade-in, enlarged to the picture.
HeadlessPicture() {
  local dir=$1 out=$2 size=$3
  mkdir -p "$dir/dumps"
  (cd "$dir" && env -u DISPLAY LUMIVOX_HOST=headless LUMIVOX_DUMP="$dir/dumps" LUMIVOX_DUMP_PNG=1 \
    LUMIVOX_KEYS="${KEYS:-Esc}" "$LUMIVOX" >"$dir/headless.txt" 2>&1) || true
  local png
  png=$(ls "$dir"/dumps/0001-*.png | head -1)
  Enlarge "$png" "$out" "$size"
}

# Process CPU time (user + system) in clock ticks.
CpuTicks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}
