# What a scripted test does when something outside it is missing (a tool scripts/setup installs,
# the web build, a display server that does not start): it skips (exit 77, ctest's skip) and says
# what is missing, except in a CI run (CI=true), which must run everything: there it fails.
# Sourced by the scripted tests; tests/support/Prerequisites.h holds the same rule for gtest.

# Ends the test for want of what the arguments say.
SkipWithout() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: missing in a CI run (CI=true), where nothing may skip: $*" >&2
    exit 1
  fi
  echo "skipped: $*"
  exit 77
}

# For a check that outside a CI run is made only where its tool is installed: in a CI run the
# tool must be there.
NeedInCi() {
  local tool
  for tool in "$@"; do
    if [ "${CI:-}" = true ] && ! command -v "$tool" >/dev/null 2>&1; then
      echo "FAIL: missing in a CI run (CI=true), where every check runs: $tool is not installed" >&2
      exit 1
    fi
  done
}
