// The two blink phases of a picture lumivox-render drew with --animate: an APNG whose first
// frame is the whole picture with the blinking glyphs shown, and whose second frame, when there
// is one, is the rectangle of blinking cells with them hidden.
#pragma once

#include <string>

#include "tests/support/PngFile.h"

// on: the first frame; off: it with the second laid over (the same as on when nothing blinks).
// False when the file is no such picture.
bool ReadBlinkPhases(const std::string& path, PngPicture& on, PngPicture& off);
