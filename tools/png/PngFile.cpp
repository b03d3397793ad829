// PNG reading through libpng's simplified interface.
#include "tools/png/PngFile.h"

#include <png.h>

#include <cstring>

// Decodes a PNG in two libpng steps, the header for the size and then the pixels, and packs them
// as 0x00RRGGBB. The picture is left unchanged on failure.
bool ReadPngFile(const std::string& path, PngPicture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Must be set before PNG_IMAGE_SIZE and the finishing read, which both go by it: three bytes a
  // pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  picture.Width = static_cast<int>(image.width);
  picture.Height = static_cast<int>(image.height);
  picture.Pixels.resize(static_cast<size_t>(picture.Width) * picture.Height);
  for (size_t i = 0; i < picture.Pixels.size(); ++i) {
    picture.Pixels[i] =
        static_cast<uint32_t>((rgb[i * 3] << 16) | (rgb[i * 3 + 1] << 8) | rgb[i * 3 + 2]);
  }
  return true;
}
