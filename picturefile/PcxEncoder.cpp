// PCX encoding: the header, the plane packing and the runs.
#include "picturefile/PcxEncoder.h"

#include <algorithm>

// Turns a picture of colour numbers into PCX bytes in memory. EncodePcx joins the header, the
// run-encoded scan lines and the optional palette trailer. The header, the packing and the run
// stretches all take their row size from PcxBytesPerLine, so they agree. BlankPcx supplies a
// zeroed picture to fill in.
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

// Rounds up to whole bytes, then to an even count: 17 pixels of 1 bit need 3 bytes and get 4. A
// BytesPerLine of 0 or more is used as it stands, even when odd.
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
  // The window's corners are inclusive, so 320 pixels from Xmin 0 end at 319.
  word(8, p.Xmin + p.Width - 1);
  word(10, p.Ymin + p.Height - 1);
  word(12, 72);  // resolution in dots per inch, which viewers of screen pictures do not read
  word(14, 72);
  for (int i = 0; i < 48; ++i) h[16 + i] = static_cast<char>(p.ColorMap[i]);
  h[65] = static_cast<char>(p.NPlanes);
  word(66, PcxBytesPerLine(p));
  word(68, 1);  // palette information: colour
  word(70, p.HScreenSize);
  word(72, p.VScreenSize);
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
      // A BytesPerLine too small for the width cuts the row short here instead of writing past its
      // end.
      for (int x = 0; x < p.Width && (x * bits) / 8 < bpl; ++x) {
        int value =
            (p.Pixels[static_cast<size_t>(y) * p.Width + x] >> (plane * bits)) & ((1 << bits) - 1);
        int bit = x * bits;
        // With 2 bits, pixel 1 starts at bit 2 and gets shift 4.
        int shift = 8 - bits - bit % 8;
        uint8_t& b = row[static_cast<size_t>(bit / 8)];
        // The pixel's bits are cleared first, since PaddingOnes starts the row as all ones.
        b = static_cast<uint8_t>((b & ~(((1 << bits) - 1) << shift)) | (value << shift));
      }
      out.insert(out.end(), row.begin(), row.end());
    }
  }
  return out;
}

void EncodePcxRun(const uint8_t* bytes, size_t count, std::string& out) {
  size_t i = 0;
  while (i < count) {
    uint8_t v = bytes[i];
    size_t n = 1;
    while (i + n < count && n < 63 && bytes[i + n] == v) ++n;
    // Five bytes of 07h become C5h 07h, a lone 07h stays one byte, and a lone C1h becomes C1h C1h.
    if (n > 1 || v >= 0xC0) out += static_cast<char>(0xC0 | n);
    out += static_cast<char>(v);
    i += n;
  }
}

std::string EncodePcxRuns(const std::vector<uint8_t>& bytes, size_t lineLength) {
  std::string out;
  const size_t stretch = lineLength ? lineLength : bytes.size();
  for (size_t at = 0; at < bytes.size(); at += stretch) {
    EncodePcxRun(bytes.data() + at, std::min(stretch, bytes.size() - at), out);
  }
  return out;
}

std::string EncodePcx(const PcxPicture& p) {
  const size_t plane = static_cast<size_t>(PcxBytesPerLine(p));
  // RunsCrossLines wins over RunsEndAtPlanes; its 0 makes EncodePcxRuns take all the lines as one
  // stretch.
  const size_t stretch = p.RunsCrossLines ? 0 : p.RunsEndAtPlanes ? plane : plane * p.NPlanes;
  std::string out = PcxHeaderBytes(p) + EncodePcxRuns(PcxScanLines(p), stretch);
  if (p.Trailer) {
    out += static_cast<char>(p.TrailerMarker);
    out.append(reinterpret_cast<const char*>(p.TrailerColours), 768);
  }
  return out;
}
