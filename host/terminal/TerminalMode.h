// Taking the terminal and giving it back, on every kind of end. Taken, the terminal is in raw
// mode (no echo, no line editing, no signals from keys, no flow control, no output processing)
// on its alternate screen, with the cursor hidden and autowrap off; given back, it has its own
// settings and its main screen again. A crash signal gives it back, leaves the final screen and
// dies of the signal; Ctrl+Z's stop gives it back until the run continues.
#pragma once

#include <cstddef>

struct TerminalSize {
  int Columns = 0, Rows = 0;
  int PixelWidth = 0, PixelHeight = 0;  // 0 when the terminal does not say
};

bool ReadTerminalSize(int fd, TerminalSize& size);

// Writes everything, resuming after interruptions; false when the terminal refuses (it may be
// gone). Async-signal-safe.
bool WriteAll(int fd, const char* data, size_t size);

// Keeps the terminal's settings and takes it; false when its settings cannot be read or set.
bool TakeTerminal(int inputFd, int outputFd);
// Gives the terminal back for good: its settings, the main screen, the cursor shown. Does
// nothing when it is not held. Async-signal-safe.
void GiveBackTerminal();
bool TerminalHeld();

// Installs the handlers: resizes and continues wake the host through TerminalWakeFd; crash
// signals give back the terminal, call leaveScreen (which writes the final screen) and re-raise.
void InstallTerminalSignals(void (*leaveScreen)());
int TerminalWakeFd();

// What happened since the last call: the terminal was resized, or the run continued after a
// stop (the terminal has been taken again and must be drawn anew). Empties the wake pipe.
void TakeTerminalEvents(bool& resized, bool& continued);
