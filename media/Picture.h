// The pack's own pictures: GIF, PNG, JPEG and PCX files decoded into 24-bit pictures, and the
// conversion of one into the collection's opening picture, a 320x200 PCX of 256 colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/PackFile.h"

struct RgbPicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;  // red, green, blue for each pixel, row by row
  // The picture was made for a screen whose pixels are taller than wide (320x200, 640x400), as
  // shown on a 4:3 display; other pictures have square pixels.
  bool TallPixels = false;
};

enum class PictureKind { Unknown, Gif, Png, Jpeg, Pcx };

// Larger pictures are refused from their header, before anything is allocated for them.
constexpr int kMaxPictureSide = 16384;
constexpr long long kMaxPicturePixels = 25'000'000;

// The kind told from the first bytes.
PictureKind DetectPictureKind(const uint8_t* data, size_t size);
// Checks a size read from a header; false with the reason when it is empty or beyond the limits.
bool PictureSizeAllowed(long long width, long long height, std::string& reason);

// Each decoder: false, with a one-line reason, when the bytes are not a picture it can show.
bool DecodeGif(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason);
bool DecodePng(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason);
bool DecodeJpeg(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason);
bool DecodePcxPicture(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason);
bool DecodePicture(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason);

// The opening picture: the picture scaled into 320x200 with its shape kept (black bars where it
// does not fill the screen), in 256 colours (its own when it has no more, else a median-cut
// palette, never dithered), as a version-5 PCX with the 256-colour palette trailer.
constexpr int kOpeningWidth = 320, kOpeningHeight = 200;
bool ConvertPicture(const uint8_t* data, size_t size, std::vector<uint8_t>& pcx,
                    std::string& reason);

// The opening picture of a pack: the picture named `wanted` when given, else the first file
// with a picture's extension (GIF, PNG, PCX, JPG, JPEG) that converts. -1 when there is none;
// the pictures refused are listed in refused as "NAME: reason".
int ChoosePicture(const std::vector<PackFile>& files, const std::string& wanted,
                  std::vector<uint8_t>& pcx, std::vector<std::string>& refused);
