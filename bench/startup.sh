#!/usr/bin/env bash
# Start-up times, by hyperfine: `lumivox /?` (the usage text), and the headless host in a folder
# without a collection (the first frame is the refusal it ends with), each the whole run; and the
# shared libraries the program loads at its start. Usage: bench/startup.sh [LUMIVOX_BINARY]
set -euo pipefail
lumivox=$(realpath "${1:-$(dirname "$0")/../build/lumivox}")
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
echo "shared libraries at the start: $(ldd "$lumivox" | wc -l)"
unset DISPLAY WAYLAND_DISPLAY
LUMIVOX_HOST=headless hyperfine -N --warmup 10 --runs 100 "$lumivox /?" "$lumivox"
