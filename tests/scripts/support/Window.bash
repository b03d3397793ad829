# Shared steps of the window tests: a private Xvfb display, a test collection, the window of a
# running lumivox, captures and their comparison. Sourced by tests/scripts/Window*.sh, which are
# run as: bash SCRIPT LUMIVOX_BINARY BUILD_DIR.

set -euo pipefail

LUMIVOX=$(realpath "${1:?usage: SCRIPT LUMIVOX_BINARY BUILD_DIR}")
BUILD=$(realpath "${2:?usage: SCRIPT LUMIVOX_BINARY BUILD_DIR}")
# Read by the scripts that source this file.
# shellcheck disable=SC2034
SUPPORT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d)
PIDS=()

# The last started ends first: lumivox before its display.
cleanup() {
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
    kill "${PIDS[i]}" 2>/dev/null || true
    wait "${PIDS[i]}" 2>/dev/null || true
  done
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
  # The file is there before the background job opens it, so that the first read cannot miss it.
  : >"$WORK/display"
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

# A collection: the demo collection (pictures, tune, drivers, art) with a blinking piece that
# sorts first, so that it is the menu's first row.
MakeCollection() {
  local dir=$1
  "$BUILD/lumivox-demo" "$dir" >/dev/null || fail "cannot make the demo collection"
  printf '@@DESCRIPT "Blinking letters"\r\n\033[0;1;33;44mSteady \033[5;31mBLINK\033[0m steady\r\n' \
    >"$dir/BLINK.ANS"
}

# Starts lumivox in the window in a directory, with its trace; sets LUMIVOX_PID. In a sanitizer
# tree the leak check is off for these runs unless WINDOW_LEAKS=1: the libraries beneath the
# window (Mesa, the X libraries) may leave allocations behind on other machines' drivers; the
# program's own leaks are checked by the headless runs and by the window's ends in WindowEnd.sh.
StartWindow() {
  local dir=$1 leaks=":detect_leaks=0"
  shift
  [ "${WINDOW_LEAKS:-0}" = 1 ] && leaks=""
  rm -f "$dir/trace.txt"
  (cd "$dir" && exec env ASAN_OPTIONS="${ASAN_OPTIONS:-}$leaks" LUMIVOX_HOST=sdl LUMIVOX_TRACE="$dir/trace.txt" "$LUMIVOX" "$@" \
    >"$dir/stdout.txt" 2>"$dir/stderr.txt") &
  LUMIVOX_PID=$!
  PIDS+=("$LUMIVOX_PID")
}

# Waits until the trace has N lines that start with the word (default 1); false on timeout.
WaitForTrace() {
  local dir=$1 word=$2 count=${3:-1} seconds=${4:-90}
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

# Starts lumivox in the window (as StartWindow) and waits until the menu waits for a key; sets
# window to its window.
StartAtMenu() {
  StartWindow "$@"
  WaitForTrace "$1" keywait 1 90 || fail "the menu never waited for a key"
  window=$(WindowOf "$LUMIVOX_PID")
  [ -n "$window" ] || fail "no window shown"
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

# Runs the headless host in the collection with keys (LUMIVOX_KEYS) and PNG dumps in DIR/dumps.
RunHeadless() {
  local dir=$1 keys=$2
  rm -rf "$dir/dumps"
  mkdir -p "$dir/dumps"
  (cd "$dir" && env -u DISPLAY LUMIVOX_HOST=headless LUMIVOX_DUMP="$dir/dumps" LUMIVOX_DUMP_PNG=1 \
    LUMIVOX_KEYS="$keys" "$LUMIVOX" >"$dir/headless.txt" 2>&1) || true
}

# The PNG of the Nth headless dump of a kind (fadein, key).
HeadlessDump() {
  find "$1"/dumps -maxdepth 1 -name "*-$2.png" | sort | sed -n "${3:-1}p"
}

# Makes the window the keyboard's focus, with the pointer over it.
FocusWindow() {
  xdotool windowfocus --sync "$1"
  xdotool mousemove --window "$1" 10 10
}

# Timings mean something only in an optimised tree without sanitizers: skip (77) otherwise.
NeedsReleaseTree() {
  if grep -q '^LUMIVOX_SANITIZE:BOOL=ON' "$BUILD/CMakeCache.txt" 2>/dev/null ||
    ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release' "$BUILD/CMakeCache.txt" 2>/dev/null; then
    echo "skipped: timings are measured in the Release tree"
    exit 77
  fi
}

# Process CPU time (user + system) in clock ticks.
CpuTicks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}
