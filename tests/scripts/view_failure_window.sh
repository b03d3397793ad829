#!/usr/bin/env bash
# lumivox-view started without a terminal (as the desktop entry starts it) on a target that
# cannot be packed: the failure is shown in a window of its own (xmessage), titled with the
# target, and the run ends with lumivox-pack's exit code. With a terminal, no window opens.
# The target: an empty folder, which holds no art.
source "$(dirname "$0")/support/Window.bash"

VIEW=$BUILD/lumivox-view
[ -x "$VIEW" ] || fail "no $VIEW"
command -v xmessage >/dev/null || SkipWithout "xmessage is not installed"
StartDisplay
mkdir -p "$WORK/no-art" "$WORK/tmp"

status=0
TMPDIR="$WORK/tmp" setsid "$VIEW" "$WORK/no-art" </dev/null >"$WORK/out.txt" 2>&1 || status=$?
[ "$status" = 1 ] || { cat "$WORK/out.txt"; fail "exit code $status, not 1"; }
grep -q "holds no art the viewer can show" "$WORK/out.txt" || fail "the failure is not on stderr"
window=$(timeout 60 xdotool search --sync --name "^Lumivox cannot show no-art\$" | head -1) ||
  fail "no window shows the failure"
xprop -id "$window" WM_CLASS | grep -q '"Xmessage"' || fail "the window is not xmessage's"
xdotool windowkill "$window"
echo "ok: the failure shown in a window"

# Where there is a terminal, the failure is on it and no window opens.
status=0
script -qec "TMPDIR='$WORK/tmp' '$VIEW' '$WORK/no-art'" /dev/null >"$WORK/tty.txt" 2>&1 || status=$?
grep -q "holds no art the viewer can show" "$WORK/tty.txt" || { cat "$WORK/tty.txt"; fail "nothing on the terminal"; }
if xdotool search --name "^Lumivox cannot show" >/dev/null; then fail "a window opened beside a terminal"; fi
echo "ok: with a terminal, the terminal only"
