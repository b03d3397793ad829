# A memory limit for a scripted test's tool run, in KiB. In an optimised tree it is the address
# space limit (ulimit -v): an allocation beyond it fails as it would on a small machine. A
# sanitizer's tree cannot run under one (AddressSanitizer reserves terabytes of shadow at start),
# so there the sanitizer's own resident-memory limit stands in, with room for its shadow,
# redzones and quarantine: it ends the run when its memory goes far beyond the limit, which is
# what these tests are there to catch.
# Sourced by the scripted tests; call it in the subshell that runs the tool.

LimitMemory() {
  local kib=$1
  if ldd "$2" 2>/dev/null | grep -q libasan; then
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=$((kib * 3 / 1024 + 512))"
  else
    ulimit -v "$kib"
  fi
}
