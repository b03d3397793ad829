// The X connection's loss handler, and its error handler for the one error SDL leaves to Xlib.
// Kept apart from the rest of the window host: Xlib's header defines macros (None, Status, ...)
// that clash with the machine's own names.
#include "host/sdl/DisplayLoss.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdlib>

namespace {

void (*LostAction)() = nullptr;
int SecondExitCode = 1;
bool Lost = false;
XErrorHandler XlibErrorHandler = nullptr;

int OnIoError(Display*) {
  if (Lost || !LostAction) std::_Exit(SecondExitCode);
  Lost = true;
  LostAction();
  std::_Exit(SecondExitCode);  // not reached: the action ends the process
}

// SDL wakes its own event wait by sending the window a message over a second connection. When a
// wait returns with an event and the window is destroyed at once (the key that ends the hold of
// the final screen, then the window closed), the server may take the destruction on the first
// connection before the message on the second: the message finds no window, and Xlib's own
// handler, reading that error when SDL closes the second connection, would end the process with
// exit code 1 instead of the program's. A message to a window that is gone is no fault; every
// other error goes to Xlib's handler.
int OnError(Display* display, XErrorEvent* error) {
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return XlibErrorHandler ? XlibErrorHandler(display, error) : 0;
}

}  // namespace

void PassMessagesToGoneWindows() {
  XErrorHandler previous = XSetErrorHandler(OnError);
  if (previous != OnError) XlibErrorHandler = previous;
}

void WatchX11Connection(void (*onLost)(), int secondExitCode) {
  LostAction = onLost;
  SecondExitCode = secondExitCode;
  XSetIOErrorHandler(OnIoError);
}
