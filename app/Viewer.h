// The art viewer: a file's lines after its header line, shown 16 at a time through the escape
// interpreter in the window between the header art and the status bar.
#pragma once

#include <cstdint>

#include "platform/ShortString.h"

constexpr int kLineStoreCapacity = 5000;

// The lines of the file on show, each a heap copy of exactly its length; filled at each visit
// and released when the viewer returns.
struct LineStoreRecord {
  ShortString* Lines[kLineStoreCapacity + 1] = {};  // 1-based
  int16_t Count = 0;
};

extern LineStoreRecord LineStore;

// Shows the file called name with title over its window until Esc. Called with the text window
// set to the whole screen; returns with the viewer window still set, the cursor hidden, the
// startup palette as the target and the screen faded out.
void ViewArtFile(const ShortString& name, const ShortString& title);
