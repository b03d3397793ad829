#!/usr/bin/env bash
# lumivox-render and ansilove on the same art files (the corpus's ANSI folder unless given), each
# file to a PNG, side by side in one run: ansilove file after file (it draws one file a run) and
# lumivox-render on all of them at once on every core, each timed by hyperfine, then the ratio.
# Usage: bench/render_vs_ansilove.sh [BUILD_DIR] [ART_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/ansilove_files.sh
source "$here/ansilove_files.sh"
build=${1:-"$here/../build"}
folder=${2:-"${LUMIVOX_CORPUS_DIR:-$here/../../shared/corpus}/ansi"}
render="$build/lumivox-render"
[ -x "$render" ] || { echo "no $render: build first" >&2; exit 1; }
need_programs ansilove hyperfine
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
write_ansilove_script "$folder" "$out"
mkdir -p "$out/render"
render_command=$(printf '%q ' "$render" "${art_files[@]}" -d "$out/render")
echo "${#art_files[@]} files of $folder on $(nproc) cores"
hyperfine --warmup 2 --runs 10 --export-json "$out/times.json" \
  -n ansilove "bash $out/ansilove.sh" -n lumivox-render "$render_command"
python3 - "$out/times.json" "$out" <<'PY'
import json, os, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
a, r = results["ansilove"], results["lumivox-render"]
def size(folder):
    return sum(os.path.getsize(os.path.join(folder, n)) for n in os.listdir(folder))
print(f"ansilove        {a['mean'] * 1000:8.1f} ms (median {a['median'] * 1000:.1f}), "
      f"{size(os.path.join(sys.argv[2], 'ansilove')) / 1024:.0f} KiB of PNG")
print(f"lumivox-render  {r['mean'] * 1000:8.1f} ms (median {r['median'] * 1000:.1f}), "
      f"{size(os.path.join(sys.argv[2], 'render')) / 1024:.0f} KiB of PNG")
print(f"ratio           {a['mean'] / r['mean']:8.1f}x (medians {a['median'] / r['median']:.1f}x)")
PY
