#!/usr/bin/env bash
# ansilove's time for the corpus's art folder (the files BM_ArtEngineCorpus reads), for the
# comparison with the art engine: each file rendered to a PNG, all of them in one run, timed by
# hyperfine. Usage: bench/ansilove_corpus.sh [CORPUS_ANSI_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/ansilove_files.sh
source "$here/ansilove_files.sh"
folder=${1:-"${LUMIVOX_CORPUS_DIR:-$here/../../shared/corpus}/ansi"}
need_programs ansilove hyperfine
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
write_ansilove_script "$folder" "$out"
echo "ansilove on ${#art_files[@]} files of $folder"
hyperfine --warmup 1 --runs 5 "bash $out/ansilove.sh"
