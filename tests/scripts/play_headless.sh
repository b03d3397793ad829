#!/usr/bin/env bash
# lumivox-play on the headless host's virtual clock: byte k of a piece is on the screen from the
# first VGA frame at or after k x 10 / N seconds (dumps taken with Print Screen at chosen
# moments), at several speeds and at max; Space holds the screen, + goes a step faster from the
# byte reached, Enter shows the rest at once, Page Down plays the next file from its start, Esc
# leaves at once with exit code 0, and a run whose keys end waits at the piece's end (124, the
# headless end). Wrong speeds and missing files are refused in one line.
# Run as: bash play_headless.sh LUMIVOX_BINARY BUILD_DIR
set -euo pipefail

BUILD=$(realpath "$2")
PLAY=$BUILD/lumivox-play
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
[ -x "$PLAY" ] || fail "no $PLAY"
cd "$WORK"

# 400 A's, 1900 (less than a screen: nothing scrolls) and 50 B's: the characters shown are the
# bytes arrived.
head -c 400 /dev/zero | tr '\0' A >a.txt
head -c 1900 /dev/zero | tr '\0' A >long.txt
head -c 50 /dev/zero | tr '\0' B >b.txt

# The VGA's frames are 500/35043 s: the frame at or before MS milliseconds, the first at or
# after, and the bytes arrived by a frame at baud.
frame_before() { echo $(($1 * 35043 / 500000)); }
frame_after() { echo $((($1 * 35043 + 499999) / 500000)); }
bytes_by() { echo $(($1 * 500 * $2 / 350430)); }
ms_of_frame() { echo $(($1 * 500000 / 35043)); }

# play DUMPS KEYS ARGS...: runs the player headless; the exit code in $code.
play() {
  local dumps=$1 keys=$2
  shift 2
  rm -rf "$dumps" && mkdir "$dumps"
  code=0
  LUMIVOX_HOST=headless LUMIVOX_DUMP="$dumps" LUMIVOX_KEYS="$keys" "$PLAY" "$@" \
    >"$dumps.out" 2>"$dumps.err" || code=$?
}
# count DUMP LETTER: that letter on the dump's screen; at DUMP: its t=.
count() { tail -n +2 "$1" | tr -cd "$2" | wc -c; }
at() { head -1 "$1" | sed 's/.* t=\([0-9]*\) .*/\1/'; }

# --- Timing: at each moment, exactly the bytes due by the frame on the screen. ---
for baud in 300 2400 9600 14400; do
  moments=(15 100 200 333 1000)
  keys=""
  for ms in "${moments[@]}"; do keys+="PrtSc@$ms,"; done
  play "t$baud" "${keys}Esc" --baud "$baud" long.txt
  [ "$code" = 0 ] || fail "$baud baud: exit $code $(cat "t$baud.err")"
  i=0
  for ms in "${moments[@]}"; do
    i=$((i + 1))
    dump=$(printf 't%s/%04d-prtsc.txt' "$baud" "$i")
    [ -f "$dump" ] || fail "$baud baud: no dump at $ms ms"
    [ "$(at "$dump")" = "$ms" ] || fail "$baud baud: dump at $(at "$dump") not $ms"
    want=$(bytes_by "$(frame_before "$ms")" "$baud")
    [ "$want" -gt 1900 ] && want=1900
    got=$(count "$dump" A)
    [ "$got" = "$want" ] || fail "$baud baud at $ms ms: $got characters shown, $want due"
  done
done

# --- The headless end: the piece whole at the frame of its last byte, then a wait (124). ---
for baud in 2400 115200; do
  play "end$baud" "" --baud "$baud" a.txt
  [ "$code" = 124 ] || fail "end at $baud: exit $code"
  dump=end$baud/0001-key.txt
  [ "$(count "$dump" A)" = 400 ] || fail "end at $baud: $(count "$dump" A) shown"
  last=$(((400 * 35043 * 10 + 500 * baud - 1) / (500 * baud)))
  [ "$(at "$dump")" = "$(ms_of_frame "$last")" ] ||
    fail "end at $baud: at $(at "$dump") ms, not $(ms_of_frame "$last")"
done
# At max the whole piece is there at the first frame.
play max "" --baud max a.txt
{ [ "$code" = 124 ] && [ "$(count max/0001-key.txt A)" = 400 ]; } || fail "max: exit $code"
[ "$(at max/0001-key.txt)" -le 15 ] || fail "max: at $(at max/0001-key.txt) ms"

# --- Space: the screen held from the frame the key is read until Space again. ---
play pause "Space@300,PrtSc@1000,Space@1000,PrtSc@1100,Esc" --baud 2400 a.txt
held=$(bytes_by $(($(frame_after 300) - 1)) 2400)
[ "$(count pause/0001-prtsc.txt A)" = "$held" ] || fail "pause: $(count pause/0001-prtsc.txt A) not $held"
# On again at frame_after(1000): 100 ms later more has come, counted from where it stood.
resumed=$(($(frame_before 1100) - $(frame_after 1000) + 1))
want=$((held + $(bytes_by "$resumed" 2400)))
[ "$(count pause/0002-prtsc.txt A)" = "$want" ] || fail "resume: $(count pause/0002-prtsc.txt A) not $want"

# --- +: from the frame it is read, 9600 instead of 2400, from the byte reached. ---
play faster "+@200,PrtSc@400,Esc" --baud 2400 a.txt
reached=$(bytes_by $(($(frame_after 200) - 1)) 2400)
since=$(($(frame_before 400) - $(frame_after 200) + 1))
want=$((reached + $(bytes_by "$since" 9600)))
[ "$(count faster/0001-prtsc.txt A)" = "$want" ] || fail "+: $(count faster/0001-prtsc.txt A) not $want"
# -, from 2400: 1200.
play slower "-@200,PrtSc@400,Esc" --baud 2400 a.txt
want=$((reached + $(bytes_by "$since" 1200)))
[ "$(count slower/0001-prtsc.txt A)" = "$want" ] || fail "-: $(count slower/0001-prtsc.txt A) not $want"

# --- Enter and Right: the rest of the piece at the frame the key is read. ---
for key in Enter Right; do
  play "skip$key" "$key@200" --baud 300 a.txt
  [ "$code" = 124 ] || fail "$key: exit $code"
  [ "$(count "skip$key/0001-key.txt" A)" = 400 ] || fail "$key: not the whole piece"
  [ "$(at "skip$key/0001-key.txt")" = "$(ms_of_frame "$(frame_after 200)")" ] ||
    fail "$key: at $(at "skip$key/0001-key.txt") ms"
done

# --- Page Down: the next file from its start; Page Up back to the first; past the last: end. ---
play next "PgDn@100,PrtSc@200,PgUp@300,PrtSc@400,PgDn@500,PgDn@600" --baud 2400 a.txt b.txt
[ "$code" = 0 ] || fail "Page Down: exit $code"
[ "$(count next/0001-prtsc.txt A)" = 0 ] || fail "Page Down: the first file still shown"
since=$(($(frame_before 200) - $(frame_after 100)))
want=$(bytes_by "$since" 2400)
[ "$(count next/0001-prtsc.txt B)" = "$want" ] || fail "Page Down: $(count next/0001-prtsc.txt B) B's, not $want"
{ [ "$(count next/0002-prtsc.txt B)" = 0 ] && [ "$(count next/0002-prtsc.txt A)" -gt 0 ]; } ||
  fail "Page Up: not the first file again"
[ "$(at next/final.txt)" = "$(ms_of_frame "$(frame_after 600)")" ] || fail "Page Down past the last: at $(at next/final.txt)"

# --- Esc: leaves at the frame it is read. ---
play esc "Esc@100" --baud 300 a.txt
[ "$code" = 0 ] || fail "Esc: exit $code"
[ "$(at esc/final.txt)" = "$(ms_of_frame "$(frame_after 100)")" ] || fail "Esc: at $(at esc/final.txt)"

# --- Refusals, in one line with exit code 2. ---
for args in "--baud 299 a.txt" "--baud 115201 a.txt" "--baud fast a.txt" "--baud" "missing.txt" ""; do
  code=0
  # shellcheck disable=SC2086
  "$PLAY" $args >refused.out 2>refused.err || code=$?
  { [ "$code" = 2 ] && [ "$(wc -l <refused.err)" -ge 1 ]; } || fail "'$args': exit $code"
done
echo ok
