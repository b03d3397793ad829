// PNG as the pack's 24-bit pictures: the picture-file library's reading, the size checked from
// the header before any dot is decoded.
#include "media/PictureDecoders.h"
#include "picturefile/PngReader.h"

bool DecodePng(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason) {
  PngRgb png;
  auto allowed = [](uint32_t width, uint32_t height, std::string& why) {
    return PictureSizeAllowed(width, height, why);
  };
  if (!DecodePngRgb(data, size, png, reason, allowed)) {
    picture = RgbPicture{};
    return false;
  }
  picture.Width = png.Width;
  picture.Height = png.Height;
  picture.Rgb = std::move(png.Rgb);
  return true;
}
