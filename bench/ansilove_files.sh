# shellcheck shell=bash
# What the bench scripts that time ansilove share (sourced, not run): the art files of a folder
# and a script that has ansilove draw each of them to a PNG of its own, one run a file (ansilove
# draws one file a run).

# Exits with a message unless every named program is on PATH.
need_programs() {
  local program
  for program in "$@"; do
    command -v "$program" >/dev/null || { echo "$program is not installed (scripts/setup)" >&2; exit 1; }
  done
}

# Sets the array art_files to the files of folder $1 (its MANIFEST.tsv aside) and writes
# $2/ansilove.sh, which draws them into $2/ansilove/.
write_ansilove_script() {
  local folder=$1 out=$2 f
  art_files=()
  for f in "$folder"/*; do
    [ "$(basename "$f")" = MANIFEST.tsv ] || art_files+=("$f")
  done
  mkdir -p "$out/ansilove"
  {
    echo 'set -e'
    for f in "${art_files[@]}"; do
      printf 'ansilove -q -o %q %q >/dev/null\n' "$out/ansilove/$(basename "$f").png" "$f"
    done
  } >"$out/ansilove.sh"
}
