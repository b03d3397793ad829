# Shared steps of the window tests: a private Xvfb display, a test collection, the window of a
# running lumivox, captures and their comparison. Sourced by tests/scripts/Window*.sh, which are
# run as: bash SCRIPT LUMIVOX_BINARY BUILD_DIR.

set -euo pipefail

LUMIVOX=$(realpath "${1:?usage: SCRIPT LUMIVOX_BINARY BUILD_DIR}")
BUILD=$(realpath "${2:?usage: SCRIPT LUMIVOX_BINARY BUILD_DIR}")
# Read by the scripts that source this file.
# shellcheck disable=SC2034
SUPPORT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$SUPPORT/Prerequisites.bash"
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

# Fails the test, with what the last lumivox started said on its standard error.
fail() {
  if [ -n "${LUMIVOX_DIR:-}" ] && [ -s "$LUMIVOX_DIR/stderr.txt" ]; then
    sed 's/^/  lumivox: /' "$LUMIVOX_DIR/stderr.txt" >&2
  fi
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb on a free display (skipped, or failed in a CI run, when it cannot).
StartDisplay() {
  for tool in Xvfb xdotool import compare convert python3; do
    if ! command -v "$tool" >/dev/null; then
      SkipWithout "$tool is not installed"
    fi
  done
  # Xvfb writes its display's number down a pipe once it accepts clients; the read ends then, or
  # at once when Xvfb ends without a display.
  mkfifo "$WORK/display"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$WORK/display" \
    >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  local number=""
  read -r -t 60 number <"$WORK/display" || true
  number=$(tr -dc 0-9 <<<"$number")
  if [ -z "$number" ]; then
    sed 's/^/  Xvfb: /' "$WORK/xvfb.log" >&2
    SkipWithout "Xvfb did not start"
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
  LUMIVOX_DIR=$dir
  PIDS+=("$LUMIVOX_PID")
}

# Waits until the trace has N lines that start with the word (default 1); false on timeout.
WaitForTrace() {
  local dir=$1 word=$2 count=${3:-1} seconds=${4:-90}
  for _ in $(seq $((seconds * 20))); do
    if [ -f "$dir/trace.txt" ] && [ "$(grep -c "^$word " "$dir/trace.txt")" -ge "$count" ]; then
      return 0
    fi
    if ! kill -0 "$LUMIVOX_PID" 2>/dev/null; then
      local code=0
      wait "$LUMIVOX_PID" || code=$?
      echo "  lumivox ended with $code before the trace had $count \"$word\" lines" >&2
      kill -0 "${PIDS[0]}" 2>/dev/null || echo "  Xvfb has ended: $(tail -3 "$WORK/xvfb.log")" >&2
      return 1
    fi
    sleep 0.05
  done
  return 1
}

# The window of the running lumivox, once it is shown (nothing if it ends first, or after a
# minute). A search that meets a window going away as it walks the tree fails (BadWindow): it
# is made again.
WindowOf() {
  local found="" deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$1" 2>/dev/null; do
    found=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1) || found=""
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    sleep 0.05
  done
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

# Captures the window into FILE until the check (a command given FILE last) holds, for up to
# SECONDS: the trace tells the moment a screen is complete, and the window presents it within a
# frame or so after. False, with the last capture in FILE, when it never holds.
# Arguments: WINDOW FILE SECONDS CHECK...
CaptureUntil() {
  local window=$1 file=$2 deadline=$((SECONDS + $3))
  shift 3
  while :; do
    Capture "$window" "$file"
    "$@" "$file" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
  done
}

# The dots in which two pictures of one size differ.
DifferingDots() {
  { compare -metric AE "$1" "$2" null: 2>&1 || true; } | cut -d' ' -f1
}

# Whether two pictures are equal dot for dot.
SameDots() {
  [ "$(DifferingDots "$1" "$2")" = 0 ]
}

# Whether two pictures differ by less than a bound. Arguments: BOUND PICTURE PICTURE
Within() {
  Below "$(Difference "$2" "$3")" "$1"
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
