// Ending from outside: SIGINT, SIGTERM, SIGHUP, SIGPIPE and SIGPWR end the program at once by
// the route of a run-time failure without its message (the exit actions run, the host gives
// back what it took), with exit code 128 + the signal's number. Hosts install the handlers and
// check for a pending signal wherever they wait. SIGXFSZ is ignored: a write past the file size
// limit fails, and its writer reports it.
#pragma once

void InstallEndSignals();
// Ends the program when a signal has arrived; returns otherwise.
void EndIfSignalled();
// Whether an ending signal has arrived and not been acted on (for waits after the end).
bool EndSignalPending();
