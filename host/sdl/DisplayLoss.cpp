// The X connection's loss handler. Kept apart from the rest of the window host: Xlib's header
// defines macros (None, Status, ...) that clash with the machine's own names.
#include "host/sdl/DisplayLoss.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace {

void (*LostAction)() = nullptr;
int SecondExitCode = 1;
bool Lost = false;

int OnIoError(Display*) {
  if (Lost || !LostAction) std::_Exit(SecondExitCode);
  Lost = true;
  LostAction();
  std::_Exit(SecondExitCode);  // not reached: the action ends the process
}

}  // namespace

void WatchX11Connection(void (*onLost)(), int secondExitCode) {
  LostAction = onLost;
  SecondExitCode = secondExitCode;
  XSetIOErrorHandler(OnIoError);
}
