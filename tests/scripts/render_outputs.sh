#!/usr/bin/env bash
# lumivox-render's outputs are all or nothing and bounded: a sheet too large for its caps is
# refused in one line before any piece is drawn (under a memory limit far below what drawing its
# thumbnails would take), one near the cap is drawn in little more than its own memory; -o replaces only a new name or a regular file (a link to one is written
# through), never a FIFO, a device, a folder, a link to such or to nothing, nor an input; and
# every signal that ends the run mid-write removes the temporary file and ends it by that
# signal, also SIGXFSZ from a real file size limit.
# Run as: bash render_outputs.sh LUMIVOX_BINARY BUILD_DIR
set -euo pipefail
# shellcheck source=support/MemoryLimit.bash
source "$(dirname "$0")/support/MemoryLimit.bash"

BUILD=$(realpath "$2")
RENDER=$BUILD/lumivox-render
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
[ -x "$RENDER" ] || fail "no $RENDER"
cd "$WORK"

# --- The sheet's size is checked from the number of pieces, before drawing. ---
# 1000 tiny pieces: at 720 dots a thumbnail their thumbnails alone would take 1.1 GB.
mkdir sheet
for i in $(seq 1000); do printf 'piece %d\r\n' "$i" >"sheet/p$i.asc"; done
# Arguments, then the message expected.
sheet_cases=(
  "--thumb-width 720|a sheet of 1000 pieces would be 2920x107008 dots, more than the 100000 allowed either way"
  "--thumb-width 720 --columns 64|a sheet of 1000 pieces would be 46600x6856 dots, more than the 67108864 a sheet may have"
)
for c in "${sheet_cases[@]}"; do
  read -r -a args <<<"${c%%|*}"
  status=0
  (LimitMemory 600000 "$RENDER" && MALLOC_ARENA_MAX=2 "$RENDER" --sheet sheet -j 2 "${args[@]}" -o s.png \
    >out.txt 2>err.txt) || status=$?
  [ "$status" = 1 ] || { cat err.txt; fail "sheet ${args[*]}: exit code $status, not 1"; }
  [ "$(wc -l <err.txt)" = 1 ] || { cat err.txt; fail "sheet ${args[*]}: not one line"; }
  grep -qF "lumivox-render: sheet: ${c#*|}" err.txt || { cat err.txt; fail "sheet ${args[*]}: message"; }
  left=$(find . -mindepth 1 -maxdepth 1 ! -name sheet ! -name out.txt ! -name err.txt)
  [ -z "$left" ] || fail "sheet ${args[*]}: left $left"
  echo "ok: sheet ${args[*]} refused before drawing"
done
# A sheet near the cap (192 pieces, 46600x1292 dots, 241 MB) is drawn in little more memory than
# the sheet itself: each thumbnail goes to its place as soon as it is drawn.
rm -rf sheet/*
for i in $(seq 192); do printf '\033[3%dmpiece %d \333\333\r\n' $((i % 8)) "$i" >"sheet/p$i.ans"; done
status=0
(LimitMemory 450000 "$RENDER" && MALLOC_ARENA_MAX=2 "$RENDER" --sheet sheet -j 2 --thumb-width 720 --columns 64 \
  -o s.png 2>err.txt) || status=$?
[ "$status" = 0 ] || { cat err.txt; fail "a sheet near the cap: exit code $status"; }
[ "$(od -An -tu1 -j16 -N8 s.png | tr -s ' ')" = " 0 0 182 8 0 0 5 12" ] || fail "a sheet near the cap: its size"
echo "ok: a sheet near the cap drawn in bounded memory"
rm -rf sheet out.txt err.txt s.png

# --- -o writes only a new name or a regular file. ---
# 30 rows of colour and line graphics.
for r in $(seq 30); do printf '\033[1;3%dm\304\315 row %d \333\261\033[0m\r\n' $((r % 8)) "$r"; done >piece.ans
cp piece.ans original.ans
mkdir art folder
printf 'one\r\n' >art/a.asc
printf 'two\r\n' >art/b.asc
mkfifo fifo
ln -s fifo link-to-fifo
ln -s folder link-to-folder
ln -s nowhere dangling
ln -s piece.ans link-to-input
ln piece.ans hard-input.png
ln -s /dev/null link-to-device
if [ "$(id -u)" = 0 ]; then
  mknod device c 1 3 # a null device of its own: the system's are never put at risk
else
  ln -s /dev/null device-place && device=/dev/null
fi
device=${device:-device}
# What stands in the folder, described (type, link target, contents' sum), to see it unchanged.
describe() {
  local f
  for f in $(find . -mindepth 1 -maxdepth 1 -printf '%P\n' | sort); do
    printf '%s %s %s\n' "$f" "$(stat -c %F "$f")" \
      "$( ([ -L "$f" ] && readlink "$f") || ([ -f "$f" ] && md5sum <"$f") || ([ -d "$f" ] && ls -A "$f") || true)"
  done
}
before=$(describe)
# Arguments, then the message expected.
refusals=(
  "piece.ans -o fifo|fifo: is a FIFO, not a regular file"
  "piece.ans -o $device|is a device, not a regular file"
  "piece.ans -o link-to-device|link-to-device: is a device, not a regular file"
  "piece.ans -o link-to-fifo|link-to-fifo: is a FIFO"
  "piece.ans -o folder|folder: Is a directory"
  "piece.ans -o link-to-folder|link-to-folder: Is a directory"
  "piece.ans -o dangling|dangling: is a link to nothing"
  "piece.ans -o piece.ans|piece.ans: is an input of this run"
  "piece.ans -o link-to-input|link-to-input: is an input of this run"
  "piece.ans -o hard-input.png|hard-input.png: is an input of this run"
  "--sheet art -o art/b.asc|art/b.asc: is an input of this run"
)
for c in "${refusals[@]}"; do
  read -r -a args <<<"${c%%|*}"
  status=0
  "$RENDER" "${args[@]}" >out.txt 2>err.txt || status=$?
  rm -f out.txt
  [ "$status" = 1 ] || { cat err.txt; fail "${args[*]}: exit code $status, not 1"; }
  grep -qF -- "${c#*|}" err.txt || { cat err.txt; fail "${args[*]}: message"; }
  rm -f err.txt
  [ "$(describe)" = "$before" ] || { diff <(echo "$before") <(describe) || true; fail "${args[*]}: the folder changed"; }
  cmp -s piece.ans original.ans || fail "${args[*]}: the input changed"
  echo "ok: ${args[*]}"
done

# A link to a regular file is written through: the file gets the picture, the link stays; a
# regular file replaced keeps its permissions.
printf 'old\n' >target.png
chmod 640 target.png
ln -s target.png link.png
"$RENDER" piece.ans -o link.png 2>err.txt || { cat err.txt; fail "-o a link to a file"; }
if [ ! -L link.png ] || [ "$(readlink link.png)" != target.png ]; then fail "the link was replaced"; fi
[ "$(head -c 4 target.png | tail -c 3)" = PNG ] || fail "the link's target is no PNG"
[ "$(stat -c %a target.png)" = 640 ] || fail "the replaced file's permissions: $(stat -c %a target.png)"
echo "ok: a link to a regular file is written through"
rm -f target.png link.png err.txt

# --- Every signal that ends the run mid-write removes the temporary file. ---
# A tall piece at 16 times: 11520 x 768000 dots, written for seconds, far longer than a signal
# takes to come.
for r in $(seq 3000); do printf '\033[3%dm\333\262\261\260 %d \304\315\033[0m\r\n' $((r % 8)) "$r"; done >tall.ans
mkdir out
# Waits until the temporary file of out/tall.png is there.
wait_for_temporary() {
  local _
  for _ in $(seq 2000); do
    compgen -G "out/.tall.png.*" >/dev/null && return 0
    kill -0 "$1" 2>/dev/null || fail "$2: lumivox-render ended before its temporary file was seen"
    sleep 0.005
  done
  fail "$2: no temporary file"
}
for signal in INT TERM HUP QUIT PIPE ALRM USR1 USR2 XCPU XFSZ VTALRM PROF IO PWR RTMIN RTMAX; do
  # A shell starts background commands with SIGINT and SIGQUIT ignored: they get their default.
  env --default-signal "$RENDER" tall.ans --scale 16 --max-size 1000000 -o out/tall.png 2>err.txt &
  pid=$!
  wait_for_temporary "$pid" "SIG$signal"
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  number=$(kill -l "$signal")
  [ "$status" = $((128 + number)) ] || { cat err.txt; fail "SIG$signal: exit status $status, not $((128 + number))"; }
  [ -z "$(ls -A out)" ] || fail "SIG$signal: left $(ls -A out)"
  echo "ok: SIG$signal mid-write: nothing left, ended by the signal"
done
# A file size limit the picture passes: the kernel's own SIGXFSZ.
status=0
(ulimit -f 200 && exec "$RENDER" tall.ans --scale 16 --max-size 1000000 -o out/tall.png) 2>err.txt || status=$?
[ "$status" = $((128 + $(kill -l XFSZ))) ] || { cat err.txt; fail "a file size limit: exit status $status"; }
[ -z "$(ls -A out)" ] || fail "a file size limit: left $(ls -A out)"
echo "ok: a file size limit passed: nothing left"
echo "ok"
