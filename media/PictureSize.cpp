// The size limits every picture decoder checks a header against.
#include <string>

#include "media/PictureDecoders.h"

// Refuses a size by its sides first and by its area after, so the product stays within 16384
// squared. A picture of 5000x5000 just passes; on success reason is left untouched.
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
