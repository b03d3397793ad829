#!/usr/bin/env bash
# ansilove's time for the corpus's art folder (the files BM_ArtEngineCorpus reads), for the
# comparison with the art engine: each file rendered to a PNG, all of them in one run, timed by
# hyperfine. Usage: bench/ansilove_corpus.sh [CORPUS_ANSI_FOLDER]
set -euo pipefail
folder=${1:-"$(dirname "$0")/../../shared/corpus/ansi"}
command -v ansilove >/dev/null || { echo "ansilove is not installed" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
files=()
for f in "$folder"/*; do
  [ "$(basename "$f")" = MANIFEST.tsv ] || files+=("$f")
done
script="$out/all.sh"
{
  echo 'set -e'
  for f in "${files[@]}"; do printf 'ansilove -q -o %q/x.png %q >/dev/null\n' "$out" "$f"; done
} >"$script"
echo "ansilove on ${#files[@]} files of $folder"
hyperfine --warmup 1 --runs 5 "bash $script"
