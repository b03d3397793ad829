// The tests' PCX writer.
#include "tests/support/PcxWriter.h"

#include "tests/support/RunLumivox.h"

PcxPicture BlankPcx(int width, int height, uint8_t bitsPerPixel, uint8_t planes) {
  PcxPicture p;
  p.Width = width;
  p.Height = height;
  p.BitsPerPixel = bitsPerPixel;
  p.NPlanes = planes;
  p.Pixels.assign(static_cast<size_t>(width) * height, 0);
  p.Trailer = bitsPerPixel == 8 && planes == 1;
  return p;
}

int PcxBytesPerLine(const PcxPicture& picture) {
  if (picture.BytesPerLine >= 0) return picture.BytesPerLine;
  int bytes = (picture.Width * picture.BitsPerPixel + 7) / 8;
  return bytes + (bytes & 1);
}

std::string PcxHeaderBytes(const PcxPicture& p) {
  std::string h(128, '\0');
  auto word = [&h](int offset, int value) {
    h[offset] = static_cast<char>(value & 0xFF);
    h[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  h[0] = static_cast<char>(p.Manufacturer);
  h[1] = static_cast<char>(p.Version);
  h[2] = static_cast<char>(p.Encoding);
  h[3] = static_cast<char>(p.BitsPerPixel);
  word(4, p.Xmin);
  word(6, p.Ymin);
  word(8, p.Xmin + p.Width - 1);
  word(10, p.Ymin + p.Height - 1);
  word(12, 72);
  word(14, 72);
  for (int i = 0; i < 48; ++i) h[16 + i] = static_cast<char>(p.ColorMap[i]);
  h[65] = static_cast<char>(p.NPlanes);
  word(66, PcxBytesPerLine(p));
  word(68, 1);
  return h;
}

// Plane k of a pixel holds bits k x BitsPerPixel and up of its colour number; pixels are packed
// from the top bit of each byte.
std::vector<uint8_t> PcxScanLines(const PcxPicture& p) {
  const int bpl = PcxBytesPerLine(p);
  const int bits = p.BitsPerPixel;
  std::vector<uint8_t> out;
  for (int y = 0; y < p.Height; ++y) {
    for (int plane = 0; plane < p.NPlanes; ++plane) {
      std::vector<uint8_t> row(static_cast<size_t>(bpl), p.PaddingOnes ? 0xFF : 0x00);
      for (int x = 0; x < p.Width && (x * bits) / 8 < bpl; ++x) {
        int value =
            (p.Pixels[static_cast<size_t>(y) * p.Width + x] >> (plane * bits)) & ((1 << bits) - 1);
        int bit = x * bits;
        int shift = 8 - bits - bit % 8;
        uint8_t& b = row[static_cast<size_t>(bit / 8)];
        b = static_cast<uint8_t>((b & ~(((1 << bits) - 1) << shift)) | (value << shift));
      }
      out.insert(out.end(), row.begin(), row.end());
    }
  }
  return out;
}

std::string EncodePcxRuns(const std::vector<uint8_t>& bytes, size_t lineLength) {
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t end = lineLength ? (i / lineLength + 1) * lineLength : bytes.size();
    size_t n = 1;
    while (n < 63 && i + n < end && i + n < bytes.size() && bytes[i + n] == bytes[i]) ++n;
    if (n > 1 || bytes[i] >= 0xC0) out += static_cast<char>(0xC0 | n);
    out += static_cast<char>(bytes[i]);
    i += n;
  }
  return out;
}

std::string EncodePcx(const PcxPicture& p) {
  std::vector<uint8_t> lines = PcxScanLines(p);
  size_t lineLength = static_cast<size_t>(PcxBytesPerLine(p)) * p.NPlanes;
  std::string out = PcxHeaderBytes(p) + EncodePcxRuns(lines, p.RunsCrossLines ? 0 : lineLength);
  if (p.Trailer) {
    out += static_cast<char>(p.TrailerMarker);
    out.append(reinterpret_cast<const char*>(p.TrailerColours), 768);
  }
  return out;
}

void WritePcxFile(const std::string& path, const PcxPicture& picture) {
  WriteFileBytes(path, EncodePcx(picture));
}

PcxPicture BandsPicture256() {
  PcxPicture p = BlankPcx(320, 200, 8, 1);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) p.At(x, y) = static_cast<uint8_t>((y / 25) * 16 + x / 20);
  }
  for (int i = 0; i < 256; ++i) {
    p.TrailerColours[i * 3] = static_cast<uint8_t>((i % 16) * 16);
    p.TrailerColours[i * 3 + 1] = static_cast<uint8_t>((i / 16) * 32);
    p.TrailerColours[i * 3 + 2] = static_cast<uint8_t>(255 - i);
  }
  return p;
}

PcxPicture BoxesPicture16() {
  PcxPicture p = BlankPcx(640, 480, 1, 4);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) p.At(x, y) = static_cast<uint8_t>((y / 120) * 4 + x / 160);
  }
  for (int i = 0; i < 16; ++i) {
    p.ColorMap[i * 3] = static_cast<uint8_t>(i * 16);
    p.ColorMap[i * 3 + 1] = static_cast<uint8_t>(255 - i * 16);
    p.ColorMap[i * 3 + 2] = static_cast<uint8_t>((i % 4) * 80);
  }
  return p;
}

void WriteCollectionPictures(const std::string& dir) {
  WritePcxFile(dir + "/Vok.vkp", BandsPicture256());
  WritePcxFile(dir + "/Vok2.vkp", BoxesPicture16());
}
