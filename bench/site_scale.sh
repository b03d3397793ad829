#!/usr/bin/env bash
# lumivox-site at archive scale: a synthetic archive of PACKS packs (5000 by default) made by
# recombining the corpus's art files into zips in year/group folders (in a temporary folder, never
# the repository), built on all cores; then the unchanged second run; then the per-file pipeline
# the archive sites run (one ansilove and one optipng process for each piece, side by side on all
# cores) over the pieces of the first PIPELINE_PACKS packs. Prints the time, peak memory, pieces a
# second, OUT's size, the second run's time and share of the first, and the pipeline's pieces a
# second beside the site's (which draws three pictures a piece: 1x, 2x and the thumbnail, and
# writes its pages, text and index too).
# Usage: bench/site_scale.sh [BUILD_DIR]   (PACKS, PIPELINE_PACKS, KEEP=1 keeps the folder)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/ansilove_files.sh
source "$here/ansilove_files.sh"
build=${1:-"$here/../build"}
site="$build/lumivox-site"
[ -x "$site" ] || { echo "no $site: build first" >&2; exit 1; }
need_programs ansilove optipng python3 xargs
corpus=${LUMIVOX_CORPUS_DIR:-$here/../../shared/corpus}
packs=${PACKS:-5000}
pipeline_packs=${PIPELINE_PACKS:-250}
work=$(mktemp -d)
[ "${KEEP:-}" = 1 ] || trap 'rm -rf "$work"' EXIT
cores=$(nproc)

# The archive: pack i holds 3 to 8 of the corpus's art files, a window moving over them, each
# named for the pack so that no two packs are alike.
python3 - "$corpus" "$work/source" "$packs" <<'PY'
import os, sys, zipfile
corpus, source, packs = sys.argv[1], sys.argv[2], int(sys.argv[3])
files = []
for folder in ('ansi', 'formats'):
    for name in sorted(os.listdir(os.path.join(corpus, folder))):
        if name != 'MANIFEST.tsv':
            files.append(open(os.path.join(corpus, folder, name), 'rb').read())
for i in range(packs):
    folder = os.path.join(source, str(1990 + i % 10), 'group%02d' % (i % 50))
    os.makedirs(folder, exist_ok=True)
    with zipfile.ZipFile(os.path.join(folder, 'pack%05d.zip' % i), 'w', zipfile.ZIP_DEFLATED) as z:
        for k in range(3 + i % 6):
            data = files[(i * 7 + k) % len(files)]
            z.writestr('P%05d_%d.ANS' % (i, k), data)
PY
echo "$packs packs in $work/source ($(du -sh "$work/source" | cut -f1)), $cores cores"

# Time and peak memory (the largest resident set of the command's processes) of a command.
measure() {
  python3 - "$@" <<'PY'
import resource, subprocess, sys, time
start = time.monotonic()
status = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE).returncode
seconds = time.monotonic() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print('%.2f %.0f %d' % (seconds, peak, status))
PY
}

read -r first peak status < <(measure "$site" --no-play "$work/source" "$work/out")
pieces=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["pieces"]))' "$work/out/search.json")
read -r second _ _ < <(measure "$site" --no-play "$work/source" "$work/out")
size=$(du -sh "$work/out" | cut -f1)
python3 - "$first" "$peak" "$pieces" "$second" "$size" "$status" <<'PY'
import sys
first, peak, pieces, second, size, status = sys.argv[1:]
first, second, pieces = float(first), float(second), int(pieces)
print('lumivox-site: %d pieces in %.1f s (%.0f pieces a second), peak memory %s MiB, OUT %s, exit %s'
      % (pieces, first, pieces / first, peak, size, status))
print('the unchanged second run: %.2f s, %.1f %% of the first' % (second, 100 * second / first))
PY

# The per-file pipeline over the pieces of the first packs.
mkdir -p "$work/pieces" "$work/pipeline"
python3 - "$work/source" "$work/pieces" "$pipeline_packs" <<'PY'
import os, sys, zipfile
source, pieces, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
zips = sorted(os.path.join(d, f) for d, _, fs in os.walk(source) for f in fs)[:count]
for z in zips:
    zipfile.ZipFile(z).extractall(pieces)
PY
find "$work/pieces" -type f | sort >"$work/pieces.txt"
n=$(wc -l <"$work/pieces.txt")
cat >"$work/one.sh" <<EOF2
set -e
out="$work/pipeline/\$(basename "\$1").png"
ansilove -q -o "\$out" "\$1" >/dev/null
optipng -quiet "\$out"
EOF2
start=$(python3 -c 'import time; print(time.monotonic())')
xargs -d '\n' -P "$cores" -n 1 bash "$work/one.sh" <"$work/pieces.txt" || true
pipeline=$(python3 -c "import time; print(time.monotonic() - $start)")
python3 - "$n" "$pipeline" "$first" "$pieces" <<'PY'
import sys
n, pipeline, first, pieces = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
rate, site = n / pipeline, pieces / first
print('ansilove + optipng, a process each per piece on all cores: %d pieces in %.1f s (%.0f pieces a second)'
      % (n, pipeline, rate))
print('lumivox-site is %.1f times as fast a piece (aim: at least 5)' % (site / rate))
PY
