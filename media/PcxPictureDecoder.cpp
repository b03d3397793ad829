// PCX pictures as 24-bit pictures: run-length encoded scan lines of 1, 2, 4 or 8 bits in 1 to 4
// planes. 8 bits in one plane take the 256-colour trailer (a grey ramp when it is missing), 8
// bits in three or four planes are red, green, blue (and an unused plane), fewer bits take the
// header's 16 colours (1 bit in one plane: black and white). A file cut short is refused; a run
// that passes the end of a line goes on into the next, as PCX readers allow.
#include <algorithm>

#include "media/PictureDecoders.h"

namespace {

constexpr size_t kHeader = 128;

int Le16(const uint8_t* p) {
  return p[0] | p[1] << 8;
}

}  // namespace

bool DecodePcxPicture(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason) {
  if (size < kHeader || data[0] != 10 || data[2] != 1) {
    reason = "not a PCX picture";
    return false;
  }
  const int bits = data[3], planes = data[65], bytesPerLine = Le16(data + 66);
  const long long width = static_cast<long long>(Le16(data + 8)) - Le16(data + 4) + 1;
  const long long height = static_cast<long long>(Le16(data + 10)) - Le16(data + 6) + 1;
  if (!PictureSizeAllowed(width, height, reason)) return false;
  const bool known = (planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8)) ||
                     (bits == 1 && (planes == 2 || planes == 3 || planes == 4)) ||
                     (bits == 8 && (planes == 3 || planes == 4));
  if (!known) {
    reason = "PCX of " + std::to_string(bits) + " bits in " + std::to_string(planes) + " planes";
    return false;
  }
  if (bytesPerLine * 8LL < width * bits) {
    reason = "PCX whose lines are shorter than its width";
    return false;
  }
  // The colours: the trailer for 256, the header's 16 otherwise.
  uint8_t colours[768] = {};
  if (bits == 8 && planes == 1) {
    if (size >= kHeader + 769 && data[size - 769] == 12) {
      std::copy_n(data + size - 768, 768, colours);
    } else {
      for (int i = 0; i < 256; ++i) colours[i * 3] = colours[i * 3 + 1] = colours[i * 3 + 2] = i;
    }
  } else if (bits == 1 && planes == 1) {
    std::fill_n(colours + 3, 3, 255);
  } else {
    std::copy_n(data + 16, 48, colours);
  }

  picture.Width = static_cast<int>(width);
  picture.Height = static_cast<int>(height);
  picture.Rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  const size_t lineBytes = static_cast<size_t>(bytesPerLine) * planes;
  std::vector<uint8_t> line(lineBytes);
  const uint8_t* p = data + kHeader;
  const uint8_t* end = data + size;
  uint8_t runByte = 0;
  size_t runLeft = 0;
  for (int y = 0; y < picture.Height; ++y) {
    size_t filled = 0;
    while (filled < lineBytes) {
      if (runLeft == 0) {
        if (p >= end) break;
        if ((*p & 0xc0) == 0xc0) {
          runLeft = *p & 0x3f;
          if (++p >= end) break;
          runByte = *p++;
        } else {
          runLeft = 1;
          runByte = *p++;
        }
      }
      const size_t n = std::min(runLeft, lineBytes - filled);
      std::fill_n(line.begin() + static_cast<long>(filled), n, runByte);
      filled += n;
      runLeft -= n;
    }
    if (filled < lineBytes) {
      reason = "PCX cut short at row " + std::to_string(y + 1) + " of " + std::to_string(height);
      picture = RgbPicture{};
      return false;
    }
    uint8_t* out = &picture.Rgb[static_cast<size_t>(y) * picture.Width * 3];
    for (int x = 0; x < picture.Width; ++x) {
      if (bits == 8 && planes >= 3) {
        for (int c = 0; c < 3; ++c)
          out[x * 3 + c] = line[static_cast<size_t>(c) * bytesPerLine + x];
        continue;
      }
      int index = 0;
      for (int plane = 0; plane < planes; ++plane) {
        const uint8_t* row = &line[static_cast<size_t>(plane) * bytesPerLine];
        const long long bit = static_cast<long long>(x) * bits;
        const int value = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
        index |= value << (plane * bits);
      }
      std::copy_n(colours + index * 3, 3, out + x * 3);
    }
  }
  return true;
}
