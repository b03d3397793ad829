#!/usr/bin/env bash
# A CI run (CI=true) cannot pass by not running: where a test would skip for want of something
# (the shared corpus for a unit test, a display server that does not start for a window test,
# chromium for the browser tests) it fails in a CI run and says what is missing, and skips
# saying so outside one.
#
# Run as: bash ci_no_skips.sh LUMIVOX_BINARY BUILD_DIR
set -euo pipefail
BUILD=$(realpath "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs a command twice, outside a CI run and in one: expects the exit codes and a line of the
# output each time.
expect_skip_then_fail() {
  local what=$1 skipped_code=$2 skipped_words=$3 failed_words=$4 code
  shift 4
  for ci in "" true; do
    code=0
    env CI="$ci" "$@" >"$WORK/out.txt" 2>&1 || code=$?
    if [ -z "$ci" ]; then
      [ "$code" = "$skipped_code" ] || { cat "$WORK/out.txt"; fail "$what: exit code $code outside a CI run, not $skipped_code"; }
      grep -qF -- "$skipped_words" "$WORK/out.txt" || { cat "$WORK/out.txt"; fail "$what: no \"$skipped_words\" outside a CI run"; }
    else
      if [ "$code" = 0 ] || [ "$code" = 77 ]; then
        cat "$WORK/out.txt"
        fail "$what: exit code $code in a CI run"
      fi
      grep -qF -- "$failed_words" "$WORK/out.txt" || { cat "$WORK/out.txt"; fail "$what: no \"$failed_words\" in a CI run"; }
    fi
  done
  echo "ok: $what"
}

# A unit test that reads the corpus, with the corpus looked for where there is none.
expect_skip_then_fail "a corpus test without the corpus" 0 "no corpus: expected the folder $WORK/none/formats" \
  "missing in a CI run (CI=true), where nothing may skip: no corpus" \
  env LUMIVOX_CORPUS_DIR="$WORK/none" "$BUILD/tests/lumivox_unit_tests" \
  --gtest_filter=ArtSauce.TheCorpusFileWithABrokenRecord
grep -qF "[  FAILED  ] ArtSauce.TheCorpusFileWithABrokenRecord" "$WORK/out.txt" || fail "the corpus test did not fail"

# A window test whose display server ends at once.
mkdir -p "$WORK/bin"
printf '#!/bin/sh\necho "no screens found" >&2\nexit 1\n' >"$WORK/bin/Xvfb"
chmod +x "$WORK/bin/Xvfb"
expect_skip_then_fail "a window test whose Xvfb does not start" 77 "skipped: Xvfb did not start" \
  "missing in a CI run (CI=true), where nothing may skip: Xvfb did not start" \
  env PATH="$WORK/bin:$PATH" bash "$HERE/WindowHold.sh" "$1" "$BUILD"
grep -qF "Xvfb: no screens found" "$WORK/out.txt" || fail "the window test did not show what Xvfb said"

# The browser tests where no chromium is on the path.
node=$(command -v node || true)
if [ -n "$node" ]; then
  expect_skip_then_fail "the browser tests without chromium" 77 "skipped: no chromium on PATH" \
    "FAIL: missing in a CI run (CI=true), where nothing may skip: no chromium on PATH" \
    env PATH="$WORK/bin" "$node" "$HERE/../web/browser-test.js" "$1" "$BUILD/demo" /nonexistent
else
  source "$HERE/support/Prerequisites.bash"
  SkipWithout "node is not installed"
fi
