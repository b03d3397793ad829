#!/usr/bin/env bash
# Start-up times, by hyperfine: `lumivox /?` (the usage text), and the headless host in a folder
# without a collection (the first frame is the refusal it ends with), each the whole run; and the
# shared libraries each run loads, as the dynamic loader reports them (LD_DEBUG=files: the
# program's own and those it loads by dlopen), beside those of a run whose music plays, which
# alone loads the module player (lumivox-openmpt.so) and libopenmpt's codecs.
# Usage: bench/startup.sh [LUMIVOX_BINARY]
set -euo pipefail
lumivox=$(realpath "${1:-$(dirname "$0")/../build/lumivox}")
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unset DISPLAY WAYLAND_DISPLAY LUMIVOX_KEYS LUMIVOX_DUMP LUMIVOX_MACHINE LUMIVOX_AUDIO BLASTER
export LUMIVOX_HOST=headless

# A collection whose music plays (a module of lumivox-demo's, the Sound Blaster 16's driver).
music=$dir/music
demo=$(dirname "$lumivox")/demo
if [ -f "$demo/Vok.VKM" ]; then
  mkdir "$music"
  cp "$demo"/* "$music" 2>/dev/null || true
fi

# The libraries a run loads, by their file names, in the order the loader takes them.
libraries() {
  LD_DEBUG=files "$@" 2>&1 >/dev/null | sed -n 's/.*file=\([^ ]*\) \[0\];  \(needed\|dynamically\).*/\1/p' |
    xargs -r -n1 basename | tr '\n' ' '
}
cd "$dir"
echo "linked at the start: $(ldd "$lumivox" | wc -l) (ldd, the loader and the vDSO included)"
echo "/?:        $(libraries "$lumivox" /?)"
echo "refusal:   $(libraries "$lumivox")"
if [ -d "$music" ]; then
  (cd "$music" && echo "music:     $(LUMIVOX_KEYS=Esc LUMIVOX_MACHINE=soundcard=sb16 libraries "$lumivox")")
fi
hyperfine -N --warmup 10 --runs 100 "$lumivox /?" "$lumivox"
