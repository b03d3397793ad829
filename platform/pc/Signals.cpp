// Signals that end the program.
#include "platform/pc/Signals.h"

#include <signal.h>

#include "platform/System.h"

namespace {

volatile sig_atomic_t PendingSignal = 0;

void OnSignal(int number) {
  PendingSignal = number;
}

}  // namespace

void InstallEndSignals() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGPWR}) sigaction(s, &action, nullptr);
  // A file grown past the size limit fails its write (EFBIG), which the writer reports, instead
  // of ending the program.
  signal(SIGXFSZ, SIG_IGN);
}

bool EndSignalPending() {
  return PendingSignal != 0;
}

void EndIfSignalled() {
  if (PendingSignal == 0) return;
  int number = PendingSignal;
  PendingSignal = 0;
  Halt(128 + number);
}
