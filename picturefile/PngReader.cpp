// PNG reading: libpng's simplified interface from memory, the file read whole first.
#include "picturefile/PngReader.h"

#include <png.h>

#include <cstdio>

// Decodes a PNG in steps: libpng parses the header, sizeAllowed may refuse the size, and then the
// buffer is allocated and filled. ReadPngFile loads a file, decodes it without a size check and
// packs each dot into one value, leaving its picture untouched on failure.
bool DecodePngRgb(const uint8_t* data, size_t size, PngRgb& picture, std::string& reason,
                  const PngSizeCheck& sizeAllowed) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    reason = std::string("not a readable PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  if (sizeAllowed && !sizeAllowed(image.width, image.height, reason)) {
    png_image_free(&image);
    return false;
  }
  // Set before PNG_IMAGE_SIZE, which works out the buffer size from it.
  image.format = PNG_FORMAT_RGB;
  picture.Width = static_cast<int>(image.width);
  picture.Height = static_cast<int>(image.height);
  picture.Rgb.assign(PNG_IMAGE_SIZE(image), 0);
  const png_color black{0, 0, 0};
  if (!png_image_finish_read(&image, &black, picture.Rgb.data(), 0, nullptr)) {
    reason = std::string("PNG unreadable: ") + image.message;
    png_image_free(&image);
    // Drops the size and any partly decoded dots, so that a failed read leaves an empty picture.
    picture = PngRgb{};
    return false;
  }
  png_image_free(&image);
  return true;
}

bool ReadPngFile(const std::string& path, PngPicture& picture) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t buffer[1 << 16];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  // fread returns 0 at the end and on an error alike, so the error flag tells them apart, read
  // while the file is still open.
  const bool read = !std::ferror(f);
  std::fclose(f);
  PngRgb rgb;
  std::string reason;
  if (!read || !DecodePngRgb(bytes.data(), bytes.size(), rgb, reason)) return false;
  picture.Width = rgb.Width;
  picture.Height = rgb.Height;
  picture.Pixels.resize(static_cast<size_t>(rgb.Width) * rgb.Height);
  for (size_t i = 0; i < picture.Pixels.size(); ++i) {
    // Bytes 12h, 34h, 56h become 0x123456.
    picture.Pixels[i] = static_cast<uint32_t>((rgb.Rgb[i * 3] << 16) | (rgb.Rgb[i * 3 + 1] << 8) |
                                              rgb.Rgb[i * 3 + 2]);
  }
  return true;
}
