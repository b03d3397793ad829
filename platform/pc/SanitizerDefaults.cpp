// Defaults for the sanitizers in a sanitizer build, so that every program and test of the tree
// runs the same however it is started (scripts/test, ctest by hand, a program run alone): leaks
// are checked, and the leaks of libraries beneath the window host that are no fault of the
// program are suppressed. The variables ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still
// override them. In other builds nothing calls these.
extern "C" {

const char* __asan_default_options() {
  return "detect_leaks=1:abort_on_error=0";
}

const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}

// The D-Bus library keeps what SDL's video start-up allocated through it until the process
// ends.
const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
}
