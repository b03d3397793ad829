// The choice of host every native program entry makes (LUMIVOX_HOST, or the window when a
// display is there and can be opened, the terminal when standard input and output are
// terminals, else headless) and the emulated PC started on it. The window host comes from the
// SDL module, loaded only when the window is chosen.
#pragma once

// Reads the machine profile and LUMIVOX_SCALE, chooses and makes the host and starts the PC on
// it: 0, or 2 after a one-line message "program: reason" on standard error. noWindow keeps the
// window out (a run whose only screen is text on standard output).
int StartOnChosenHost(const char* program, bool noWindow);
