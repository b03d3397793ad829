#!/usr/bin/env bash
# lumivox-render against ansilove and optipng on the same art files (the corpus's ANSI folder
# unless given), like for like in one run: each tool draws every file to a PNG of its own, timed
# by hyperfine, on one core (both pinned to the same core: ansilove file after file, the renderer
# with -j 1) and on all cores (ansilove's runs side by side, one a core, and the renderer's own
# one file a core). Then the sizes: ansilove's pictures, the renderer's by default and with
# --optimize, and optipng -o5 run over the renderer's default pictures; each printed with its
# ratio and the aims (one core at least 8 times ansilove's speed, the default no larger than
# ansilove's, --optimize at most 1.05 times optipng's).
# Usage: bench/render_vs_ansilove.sh [BUILD_DIR] [ART_FOLDER]   (BENCH_CORE: the one core, 0)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/ansilove_files.sh
source "$here/ansilove_files.sh"
build=${1:-"$here/../build"}
folder=${2:-"${LUMIVOX_CORPUS_DIR:-$here/../../shared/corpus}/ansi"}
render="$build/lumivox-render"
[ -x "$render" ] || { echo "no $render: build first" >&2; exit 1; }
need_programs ansilove optipng hyperfine taskset xargs
core=${BENCH_CORE:-0}
cores=$(nproc)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
write_ansilove_script "$folder" "$out"
# The same commands one a line, for xargs to run side by side.
tail -n +2 "$out/ansilove.sh" >"$out/ansilove.lines"
mkdir -p "$out/render" "$out/optimize" "$out/optipng"
render_one=$(printf '%q ' taskset -c "$core" "$render" -j 1 "${art_files[@]}" -d "$out/render")
render_all=$(printf '%q ' "$render" "${art_files[@]}" -d "$out/render")
echo "${#art_files[@]} files of $folder; one core is core $core, all cores are $cores"
hyperfine --shell bash --warmup 2 --runs 10 --export-json "$out/times.json" \
  -n "ansilove, one core" "taskset -c $core bash $out/ansilove.sh" \
  -n "lumivox-render, one core" "$render_one" \
  -n "ansilove, all cores" "xargs -d '\n' -P $cores -n 1 bash -c <$out/ansilove.lines" \
  -n "lumivox-render, all cores" "$render_all" >"$out/hyperfine.txt"

# --optimize and optipng once each, on all cores, timed for the record.
seconds() { python3 -c 'import time; print(time.monotonic())'; }
start=$(seconds)
"$render" --optimize "${art_files[@]}" -d "$out/optimize"
optimize_time=$(python3 -c "print($(seconds) - $start)")
cp "$out/render/"*.png "$out/optipng/"
start=$(seconds)
find "$out/optipng" -name '*.png' -print0 | xargs -0 -P "$cores" -n 1 optipng -quiet -o5
optipng_time=$(python3 -c "print($(seconds) - $start)")

python3 - "$out" "$optimize_time" "$optipng_time" <<'PY'
import json, os, sys
out, optimize_time, optipng_time = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
t = {r["command"]: r for r in json.load(open(os.path.join(out, "times.json")))["results"]}
def size(name):
    folder = os.path.join(out, name)
    return sum(os.path.getsize(os.path.join(folder, n)) for n in os.listdir(folder))
def ms(name):
    return t[name]["median"] * 1000
def verdict(ok):
    return "meets the aim" if ok else "MISSES the aim"
print("time (median of 10)")
for where in ("one core", "all cores"):
    a, r = ms("ansilove, " + where), ms("lumivox-render, " + where)
    aim = f", {verdict(a / r >= 8)} of 8x" if where == "one core" else ""
    print(f"  {where:9}  ansilove {a:8.1f} ms  lumivox-render {r:7.1f} ms  "
          f"ratio {a / r:5.1f}x{aim}")
print(f"  all cores  lumivox-render --optimize {optimize_time * 1000:.0f} ms, "
      f"optipng -o5 over its default pictures {optipng_time * 1000:.0f} ms")
a, d, o, p = size("ansilove"), size("render"), size("optimize"), size("optipng")
print("size of the PNG files")
print(f"  ansilove                   {a / 1024:7.0f} KiB")
print(f"  lumivox-render             {d / 1024:7.0f} KiB  {d / a:.2f}x ansilove's, "
      f"{verdict(d <= a)} of 1x")
print(f"  optipng -o5 of the above   {p / 1024:7.0f} KiB  {p / a:.2f}x ansilove's")
print(f"  lumivox-render --optimize  {o / 1024:7.0f} KiB  {o / p:.2f}x optipng's, "
      f"{verdict(o <= 1.05 * p)} of 1.05x")
PY
