// Reading PNG pictures into 8-bit red, green and blue through libpng's simplified reading:
// any colour type and depth, transparency composed onto black. The header comes first, so that
// a caller can refuse a picture's size before its dots are decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PngRgb {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;  // three bytes a dot, row by row
};

// Whether a picture of the header's size is to be decoded; false with the reason to refuse it.
using PngSizeCheck = std::function<bool(uint32_t width, uint32_t height, std::string& reason)>;

// The PNG in memory; false with the reason when it is no readable PNG or the check refuses it.
bool DecodePngRgb(const uint8_t* data, size_t size, PngRgb& picture, std::string& reason,
                  const PngSizeCheck& sizeAllowed = {});

// Pictures as the tools and the tests compare them: one 0x00RRGGBB value a dot.
struct PngPicture {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;  // 0x00RRGGBB, row by row

  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// False when the file is missing or no PNG.
bool ReadPngFile(const std::string& path, PngPicture& picture);
