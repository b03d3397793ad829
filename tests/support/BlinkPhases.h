// The two blink phases of a picture lumivox-render drew with --animate: an APNG whose first
// frame is the whole picture with the blinking glyphs shown, and whose second frame, when there
// is one, is the rectangle of blinking cells with them hidden.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picturefile/PngReader.h"

// on: the first frame; off: it with the second laid over (the same as on when nothing blinks).
// False when the file is no such picture.
bool ReadBlinkPhases(const std::string& path, PngPicture& on, PngPicture& off);
// The dots of an indexed frame's data (the zlib stream of its filtered rows), width x height of
// the bit depth, through the palette (PLTE's bytes); false when the data is not such a frame.
bool DecodeIndexedFrame(const std::string& data, int width, int height, int depth,
                        const std::string& palette, std::vector<uint32_t>& dots);
