#!/usr/bin/env bash
# Fades in the window keep the emulated retrace's pace on the real clock: every fade-in up to
# the menu (opening picture, scan screen, menu) takes its 64 frames of 14.27 ms, 913 ms give or
# take 20, measured from the trace of the retrace waits (each "sleep ENTRY UNTIL RETURN").
source "$(dirname "$0")/support/Window.bash"
NeedsReleaseTree
StartDisplay
dir=$WORK/collection
MakeCollection "$dir"
StartWindow "$dir" /SILENT
WaitForTrace "$dir" keywait 1 90 || fail "the menu never waited for a key"
kill -TERM "$LUMIVOX_PID"
wait "$LUMIVOX_PID" || true
# A fade is the 64 retrace waits before its "complete": from the first wait's return to the
# last's, plus the frame the first one waited for.
awk '
  $1 == "sleep" { n++; back[n] = $4 }
  $1 == "complete" && n >= 64 {
    first = n - 63
    ms = (back[n] - back[first]) / 1000 + 1000 / 70.086
    printf "fade %d: %.1f ms\n", ++fades, ms
    if (ms < 893 || ms > 933) bad++
  }
  END { if (fades < 3) { print "only " fades " fades"; exit 1 } exit bad > 0 }
' "$dir/trace.txt" || fail "a fade did not take 913 ms give or take 20"
echo "ok"
