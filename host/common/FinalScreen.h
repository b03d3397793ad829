// The screen the user keeps, as the window and the headless host leave it: the final text
// screen (platform/pc/ScreenText.h's one composer) written to a stream, with SGR colours when
// the stream is a terminal. The terminal host writes the same composer's output in its own
// colour depth (host/terminal/TerminalFinalScreen.h).
#pragma once

#include <cstdio>

// Nothing when the display is not in a text mode. A failed write is reported on standard error.
void WriteFinalScreen(FILE* out);
