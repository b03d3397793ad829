// PCX writing: a 128-byte header, the encoded scan lines (each plane's bytes encoded on their
// own, so no run crosses a plane or a line), and for 256 colours the palette trailer.
#include "tools/lumivox-demo/PcxWriter.h"

#include <algorithm>

namespace {

void PutWord(std::string& header, size_t at, int value) {
  header[at] = static_cast<char>(value & 0xFF);
  header[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

std::string MakeHeader(int width, int height, int bits, int planes, int bytesPerLine) {
  std::string h(128, '\0');
  h[0] = 10;  // manufacturer
  h[1] = 5;   // version: the file's colours are used
  h[2] = 1;   // run-length encoding
  h[3] = static_cast<char>(bits);
  PutWord(h, 4, 0);
  PutWord(h, 6, 0);
  PutWord(h, 8, width - 1);
  PutWord(h, 10, height - 1);
  PutWord(h, 12, 72);  // resolution, not read by viewers of this kind
  PutWord(h, 14, 72);
  h[65] = static_cast<char>(planes);
  PutWord(h, 66, bytesPerLine);
  PutWord(h, 68, 1);  // palette information: colour
  PutWord(h, 70, width);
  PutWord(h, 72, height);
  return h;
}

}  // namespace

void EncodePcxRun(const uint8_t* bytes, size_t count, std::string& out) {
  size_t i = 0;
  while (i < count) {
    uint8_t v = bytes[i];
    size_t n = 1;
    while (i + n < count && n < 63 && bytes[i + n] == v) ++n;
    if (n > 1 || v >= 0xC0) out += static_cast<char>(0xC0 | n);
    out += static_cast<char>(v);
    i += n;
  }
}

std::string MakePcx256(int width, int height, const std::vector<uint8_t>& pixels,
                       const std::vector<Rgb>& palette) {
  int bytesPerLine = (width + 1) & ~1;  // an even count, as the format asks
  std::string file = MakeHeader(width, height, 8, 1, bytesPerLine);
  std::vector<uint8_t> line(bytesPerLine, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) line[x] = pixels[static_cast<size_t>(y) * width + x];
    EncodePcxRun(line.data(), line.size(), file);
  }
  file += static_cast<char>(12);
  for (int i = 0; i < 256; ++i) {
    Rgb c = i < static_cast<int>(palette.size()) ? palette[i] : Rgb{};
    file += static_cast<char>(c.R);
    file += static_cast<char>(c.G);
    file += static_cast<char>(c.B);
  }
  return file;
}

std::string MakePcx16(int width, int height, const std::vector<uint8_t>& pixels,
                      const std::vector<Rgb>& palette) {
  int bytesPerLine = ((width + 15) / 16) * 2;
  std::string file = MakeHeader(width, height, 1, 4, bytesPerLine);
  for (int i = 0; i < 16 && i < static_cast<int>(palette.size()); ++i) {
    file[16 + i * 3] = static_cast<char>(palette[i].R);
    file[17 + i * 3] = static_cast<char>(palette[i].G);
    file[18 + i * 3] = static_cast<char>(palette[i].B);
  }
  std::vector<uint8_t> plane(bytesPerLine);
  for (int y = 0; y < height; ++y) {
    for (int p = 0; p < 4; ++p) {
      std::fill(plane.begin(), plane.end(), 0);
      for (int x = 0; x < width; ++x) {
        if ((pixels[static_cast<size_t>(y) * width + x] >> p) & 1) {
          plane[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
      }
      EncodePcxRun(plane.data(), plane.size(), file);
    }
  }
  return file;
}
