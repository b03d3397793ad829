// The art viewer: a file's lines after its header line, shown 16 at a time through the escape
// interpreter in the window between the header art and the status bar.
#pragma once

#include <cstdint>

#include "platform/ShortString.h"

constexpr int kLineStoreCapacity = 5000;

// The lines of the file on show, each a heap copy of exactly its length; filled at each visit
// and released when the viewer returns. A row of the window is one line, or in a file with the
// full-rows marker a line and the lines that continue it (each line that ends in ESC goes on in
// the next); rows begin at RowStart[1..RowCount], RowStart[RowCount + 1] is Count + 1.
struct LineStoreRecord {
  ShortString* Lines[kLineStoreCapacity + 1] = {};  // 1-based
  int16_t Count = 0;
  int16_t RowStart[kLineStoreCapacity + 2] = {};
  int16_t RowCount = 0;
};

extern LineStoreRecord LineStore;

// Shows the file called name with title over its window until Esc. Called with the text window
// set to the whole screen; returns with the viewer window still set, the cursor hidden, the
// startup palette as the target and the screen faded out.
void ViewArtFile(const ShortString& name, const ShortString& title);
