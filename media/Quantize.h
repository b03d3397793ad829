// Reducing a 24-bit picture to at most 256 colours: its own colours when it has no more
// (pixel art keeps every pixel exact), else a median-cut palette, each pixel taking the nearest
// entry. Never dithered.
#pragma once

#include <cstdint>
#include <vector>

#include "media/Picture.h"

struct IndexedPicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;   // palette numbers, row by row
  std::vector<uint8_t> Palette;  // up to 256 entries of 8-bit red, green, blue
  bool Exact = false;            // the picture's own colours, every pixel unchanged
};

IndexedPicture QuantizePicture(const RgbPicture& picture, int maxColours = 256);
