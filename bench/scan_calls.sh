#!/usr/bin/env bash
# The system calls the catalogue's scan makes per file, by strace (-y names each descriptor's
# file): the headless host on a collection of 200 pieces, half described, leaving at the menu;
# every call on a piece's name or descriptor is counted, against the floor of 3 (openat, read of
# the first bytes, close). The demo collection's own files are there too. Run as: bench/scan_calls.sh [LUMIVOX_BINARY]
set -euo pipefail
lumivox=$(realpath "${1:-$(dirname "$0")/../build/lumivox}")
command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$(dirname "$lumivox")/lumivox-demo" "$dir" >/dev/null
body=$(head -c 2000 /dev/zero | tr '\0' x)
for i in $(seq -w 0 199); do
  if ((10#$i % 2)); then
    printf '@@DESCRIPT "Piece %s"\r\n%s' "$i" "$body" >"$dir/ART$i.ANS"
  else
    printf 'plain text\r\n%s' "$body" >"$dir/ART$i.ANS"
  fi
done
cd "$dir"
env -u DISPLAY LUMIVOX_HOST=headless LUMIVOX_KEYS=Esc strace -f -y -o "$dir/calls.txt" \
  "$lumivox" >/dev/null 2>&1 || true
# The scan's calls: those naming a piece before the first menu's look at one (the scan reads
# every file once; the viewer's own reads come later and are not counted here).
grep -E 'ART[0-9]{3}\.ANS' "$dir/calls.txt" | grep -vE '^[0-9]+ +(getdents|newfstatat\(AT_FDCWD, "\.)' |
  sed -E 's/^[0-9]+ +([a-z0-9_]+)\(.*/\1/' >"$dir/names.txt"
awk -v files=200 '{ n++; kind[$1]++ } END {
  printf "scan: %.2f system calls a file (", n / files
  sep = ""; for (k in kind) { printf "%s%s %.2f", sep, k, kind[k] / files; sep = ", " }
  printf "), %.2fx the floor of 3\n", n / files / 3 }' "$dir/names.txt"
