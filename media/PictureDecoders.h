// The pictures' decoders: GIF, PNG, JPEG and PCX files into 24-bit pictures, and the size
// limits each of them checks a header against before it allocates anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RgbPicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;  // red, green, blue for each pixel, row by row
  // The picture was made for a screen whose pixels are taller than wide (320x200, 640x400), as
  // shown on a 4:3 display; other pictures have square pixels.
  bool TallPixels = false;
};

// Larger pictures are refused from their header, before anything is allocated for them.
constexpr int kMaxPictureSide = 16384;
constexpr long long kMaxPicturePixels = 25'000'000;

// Checks a size read from a header; false with the reason when it is empty or beyond the limits.
bool PictureSizeAllowed(long long width, long long height, std::string& reason);

// Each decoder: false, with a one-line reason, when the bytes are not a picture it can show.
bool DecodeGif(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason);
bool DecodePng(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason);
bool DecodeJpeg(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason);
bool DecodePcxPicture(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason);
