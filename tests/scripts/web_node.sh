#!/usr/bin/env bash
# The web program (scripts/web) under node runs as the native program does: the same run of the
# demo collection, with the same keys on the same machine, writes byte-identical dumps (text and
# PNG), the same audio copy and the same final screen, through the headless host.
#
# Run as: bash web_node.sh LUMIVOX_BINARY BUILD_DIR (skipped without the web build, failed so
# in a CI run).
set -euo pipefail
LUMIVOX=$(realpath "$1")
BUILD=$(realpath "$2")
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WEB=${LUMIVOX_WEB_BUILD:-$ROOT/build-web}
NODE_PROGRAM=$WEB/lumivox-node.js
source "$ROOT/tests/scripts/support/Prerequisites.bash"
if ! command -v node >/dev/null; then
  SkipWithout "node is not installed"
fi
if [ ! -f "$NODE_PROGRAM" ]; then
  SkipWithout "no web build ($NODE_PROGRAM; scripts/web makes it)"
fi
[ -f "$BUILD/demo/Vok.VKM" ] || {
  echo "FAIL: no demo collection in $BUILD/demo"
  exit 1
}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# One run each way: keys, machine profile; every file the runs write must be equal.
run_both() {
  local name=$1 keys=$2 machine=$3 least=$4
  for side in native web; do
    local dir=$WORK/$name/$side
    mkdir -p "$dir/dumps"
    cp "$BUILD"/demo/* "$dir/"
    local rc=0
    if [ "$side" = native ]; then
      (cd "$dir" && LUMIVOX_HOST=headless LUMIVOX_KEYS=$keys LUMIVOX_MACHINE=$machine \
        LUMIVOX_DUMP=dumps LUMIVOX_DUMP_PNG=1 LUMIVOX_AUDIO=audio.wav "$LUMIVOX" >screen.txt) || rc=$?
    else
      # Node's own fetch cannot read the program beside it from a path: the file system does.
      (cd "$dir" && LUMIVOX_HOST=headless LUMIVOX_KEYS=$keys LUMIVOX_MACHINE=$machine \
        LUMIVOX_DUMP=dumps LUMIVOX_DUMP_PNG=1 LUMIVOX_AUDIO=audio.wav \
        node --no-experimental-fetch "$NODE_PROGRAM" >screen.txt) || rc=$?
    fi
    echo "$rc" >"$dir/exit.txt"
  done
  local a=$WORK/$name/native b=$WORK/$name/web
  local count
  count=$(find "$a/dumps" -type f | wc -l)
  [ "$count" -ge "$least" ] || {
    echo "FAIL: $name: the native run wrote only $count dumps"
    exit 1
  }
  [ -s "$a/audio.wav" ] || {
    echo "FAIL: $name: no audio copy"
    exit 1
  }
  if ! diff -r "$a" "$b" >"$WORK/$name.diff"; then
    head -20 "$WORK/$name.diff"
    echo "FAIL: $name: the web program's run differs from the native one"
    exit 1
  fi
  echo "ok: $name ($count dump files, $(wc -c <"$a/audio.wav") bytes of audio, exit $(cat "$a/exit.txt"))"
}

# Every piece opened and closed, the music playing throughout (the sb16 card at 45,000 Hz).
run_both pieces "Enter,Esc,Down,Enter,Esc,Down,Down,Enter,End,Esc,Esc" "" 40
# Keys at set virtual times, whatever the program does then, and the sbpro card's rate.
run_both timed "Down@3000,Down@9000,Enter@12000,Esc@15000,Esc@16000" "soundcard=sbpro" 10
# No card: the speaker's rate.
run_both nocard "Enter,Esc,Esc" "soundcard=none" 10
# An EGA, which the classifiers find by their own probes, and the program's refusal of it.
run_both ega "" "display=ega" 1
