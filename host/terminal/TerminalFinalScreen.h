// The screen the user keeps: the final text screen written to the terminal's main screen when
// the run ends, rows 1 to the last non-blank row, glyphs in UTF-8 and colours (as the screen
// shows them, through the Dac) in the terminal's colour depth. It allocates nothing, so the
// crash handlers use it too.
#pragma once

#include "host/terminal/TerminalCodes.h"

// Nothing when the display is not in a text mode.
void LeaveFinalScreen(int fd, ColourDepth depth);
