#!/usr/bin/env bash
# Takes the documentation's screenshots of the window under Xvfb: the menu and the viewer of
# the demo collection, as docs/screenshot-menu.png and docs/screenshot-viewer.png (the
# README shows them).
#   tools/screenshots.sh [BUILD_DIR]   (default build; the program and lumivox-demo built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
source "$root/tests/scripts/support/Window.bash" "$build/lumivox" "$build"
StartDisplay
dir=$WORK/demo
"$build/lumivox-demo" "$dir" >/dev/null
StartWindow "$dir" /SILENT
WaitForTrace "$dir" keywait 1 90 || fail "the menu never waited for a key"
window=$(WindowOf "$LUMIVOX_PID")
sleep 0.3
Capture "$window" "$root/docs/screenshot-menu.png"
FocusWindow "$window"
xdotool key Return
WaitForTrace "$dir" keywait 2 || fail "the viewer never waited for a key"
sleep 0.3
Capture "$window" "$root/docs/screenshot-viewer.png"
python3 "$SUPPORT/CloseWindow.py" "$window"
wait "$LUMIVOX_PID" || true
echo "docs/screenshot-menu.png and docs/screenshot-viewer.png"
