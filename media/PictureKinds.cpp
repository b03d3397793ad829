// Telling a picture's kind from its first bytes, and the size limits every decoder applies.
#include <cstring>

#include "media/Picture.h"

PictureKind DetectPictureKind(const uint8_t* data, size_t size) {
  if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
    return PictureKind::Gif;
  }
  if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) return PictureKind::Png;
  if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return PictureKind::Jpeg;
  // PCX: the maker byte 10, a version of 0-5, run-length encoding 1.
  if (size >= 128 && data[0] == 10 && data[1] <= 5 && data[2] == 1) return PictureKind::Pcx;
  return PictureKind::Unknown;
}

bool PictureSizeAllowed(long long width, long long height, std::string& reason) {
  if (width <= 0 || height <= 0) {
    reason = "picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
    return false;
  }
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
    reason = "picture of " + std::to_string(width) + "x" + std::to_string(height) +
             " pixels, more than the " + std::to_string(kMaxPicturePixels / 1'000'000) +
             " million taken";
    return false;
  }
  return true;
}

bool DecodePicture(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason) {
  picture = RgbPicture{};
  bool done = false;
  switch (DetectPictureKind(data, size)) {
    case PictureKind::Gif:
      done = DecodeGif(data, size, picture, reason);
      break;
    case PictureKind::Png:
      done = DecodePng(data, size, picture, reason);
      break;
    case PictureKind::Jpeg:
      done = DecodeJpeg(data, size, picture, reason);
      break;
    case PictureKind::Pcx:
      done = DecodePcxPicture(data, size, picture, reason);
      break;
    case PictureKind::Unknown:
      reason = "not a GIF, PNG, JPEG or PCX picture";
      return false;
  }
  if (done) {
    picture.TallPixels = (picture.Width == 320 && picture.Height == 200) ||
                         (picture.Width == 640 && picture.Height == 400);
  }
  return done;
}
