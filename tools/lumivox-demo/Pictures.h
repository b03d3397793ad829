// The opening and closing pictures of the demo collection, drawn by program: a title over a
// sunset in 320x200 with 256 colours, and a moonlit lake in 640x480 with 16 colours.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lumivox-demo/PcxWriter.h"

struct Picture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;  // colour numbers, row by row
  std::vector<Rgb> Palette;     // 256 or 16 colours
};

Picture DrawOpeningPicture();
Picture DrawClosingPicture();
