// Reading PNG pictures back into pixels: the headless host's graphics dumps, ansilove's
// renderings, the render tool's pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;  // 0x00RRGGBB, row by row

  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// False when the file is missing or no PNG.
bool ReadPngFile(const std::string& path, PngPicture& picture);
