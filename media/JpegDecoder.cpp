// JPEG through libjpeg, from memory, as 8-bit red, green, blue. libjpeg reports errors by a
// jump out of the decoder: the error handler jumps back here, and nothing that needs a
// destructor lives between the jump and its target (the pixels are plain allocated memory,
// handed over after the decoding).
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "media/PictureDecoders.h"

namespace {

struct JpegErrors {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ExitToDecoder(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->Message);
  std::longjmp(errors->Jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

// The decoding proper, with only trivially destructible state between the jump target and the
// jumps; false with the message set (or tooLarge). The pixels are written through the caller's
// pointer, so that a jump cannot lose them.
bool DecodeInto(const uint8_t* data, size_t size, JpegErrors& errors, uint8_t*& pixels, int& width,
                int& height, bool& tooLarge) {
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&errors.Manager);
  errors.Manager.error_exit = ExitToDecoder;
  errors.Manager.output_message = IgnoreMessage;
  if (setjmp(errors.Jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  const long long w = info.image_width, h = info.image_height;
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels) {
    tooLarge = true;
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(width) * height, 3));
  if (!pixels) {
    std::strcpy(errors.Message, "out of memory");
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + static_cast<size_t>(info.output_scanline) * width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  // libjpeg only warns when the data ends early (and fills the rest in grey): a picture cut
  // short is refused like any other broken one.
  const bool warned = errors.Manager.num_warnings > 0;
  if (warned) {
    (*errors.Manager.format_message)(reinterpret_cast<j_common_ptr>(&info), errors.Message);
  }
  jpeg_destroy_decompress(&info);
  return !warned;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason) {
  JpegErrors errors;
  errors.Message[0] = 0;
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  bool tooLarge = false;
  const bool decoded = DecodeInto(data, size, errors, pixels, width, height, tooLarge);
  if (!decoded) {
    std::free(pixels);
    if (tooLarge) {
      PictureSizeAllowed(width, height, reason);
    } else {
      reason = std::string("not a readable JPEG: ") + errors.Message;
    }
    return false;
  }
  picture.Width = width;
  picture.Height = height;
  picture.Rgb.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
  std::free(pixels);
  return true;
}
