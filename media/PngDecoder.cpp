// PNG through libpng's simplified reading, from memory: any colour type as 8-bit red, green,
// blue, transparency composed onto black. The size is checked from the header first.
#include <png.h>

#include "media/PictureDecoders.h"

bool DecodePng(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    reason = std::string("not a readable PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  if (!PictureSizeAllowed(image.width, image.height, reason)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  picture.Width = static_cast<int>(image.width);
  picture.Height = static_cast<int>(image.height);
  picture.Rgb.assign(PNG_IMAGE_SIZE(image), 0);
  const png_color black{0, 0, 0};
  if (!png_image_finish_read(&image, &black, picture.Rgb.data(), 0, nullptr)) {
    reason = std::string("PNG unreadable: ") + image.message;
    png_image_free(&image);
    picture = RgbPicture{};
    return false;
  }
  png_image_free(&image);
  return true;
}
