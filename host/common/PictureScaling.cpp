// The window's scaling setting.
#include "host/common/PictureScaling.h"

#include <cstring>

// A null or empty text, such as an unset variable gives, selects sharp. Any unknown word returns
// false and leaves scaling as it was.
bool ParsePictureScaling(const char* text, PictureScaling& scaling) {
  if (!text || !*text || std::strcmp(text, "sharp") == 0) {
    scaling = PictureScaling::Sharp;
  } else if (std::strcmp(text, "smooth") == 0) {
    scaling = PictureScaling::Smooth;
  } else if (std::strcmp(text, "pixel") == 0) {
    scaling = PictureScaling::Pixel;
  } else {
    return false;
  }
  return true;
}
