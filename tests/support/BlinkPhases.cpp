// The APNG's chunks, its second frame decoded from its indexed rows, laid over the first.
#include "tests/support/BlinkPhases.h"

#include <zlib.h>

#include <cstdlib>
#include <vector>

#include "tests/support/RunLumivox.h"

namespace {

// Splits an animated PNG into two full pictures. ReadBlinkPhases takes the first from ReadPngFile,
// copies it, then walks the chunks itself for header, palette, last frame control and frame data;
// DecodeIndexedFrame inflates and unfilters that data and maps it through the palette, and the
// dots replace the frame's rectangle in the copy. Be32 reads big-endian numbers and leaves bounds
// to its callers.
uint32_t Be32(const std::string& s, size_t at) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data()) + at;
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

bool DecodeIndexedFrame(const std::string& data, int width, int height, int depth,
                        const std::string& palette, std::vector<uint32_t>& dots) {
  // Bits are rounded up to whole bytes: 10 dots at depth 4 are 40 bits, so 5 bytes, and each row
  // has one more in front for its filter type.
  const size_t stride = (static_cast<size_t>(width) * depth + 7) / 8;
  std::vector<uint8_t> raw((stride + 1) * height);
  uLongf size = raw.size();
  if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(data.data()), data.size()) !=
          Z_OK ||
      size != raw.size()) {
    return false;
  }
  // PNG filters take the row above the first as zeros.
  std::vector<uint8_t> previous(stride, 0), row(stride);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = &raw[y * (stride + 1)];
    if (line[0] > 4) return false;
    for (size_t i = 0; i < stride; ++i) {
      const int left = i ? row[i - 1] : 0, up = previous[i], corner = i ? previous[i - 1] : 0;
      const int p = left + up - corner, pa = std::abs(p - left), pb = std::abs(p - up),
                pc = std::abs(p - corner);
      // Ties go to left, then up. With left 10, up 20, corner 12, p is 18, the distances are 8, 2
      // and 6, and up is chosen.
      const int paeth = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      const int predictor[5] = {0, left, up, (left + up) / 2, paeth};
      row[i] = static_cast<uint8_t>(line[1 + i] + predictor[line[0]]);
    }
    for (int x = 0; x < width; ++x) {
      // The leftmost dot sits in the high bits: at depth 4, x = 3 reads byte 1 with shift 0.
      const int index = (row[x * depth / 8] >> (8 - depth - (x * depth) % 8)) & ((1 << depth) - 1);
      if (static_cast<size_t>(index) * 3 + 3 > palette.size()) return false;
      const auto* rgb = reinterpret_cast<const uint8_t*>(palette.data()) + index * 3;
      dots.push_back(uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2]);
    }
    previous = row;
  }
  return true;
}

bool ReadBlinkPhases(const std::string& path, PngPicture& on, PngPicture& off) {
  if (!ReadPngFile(path, on)) return false;
  off = on;
  const std::string bytes = ReadFileBytes(path);
  std::string header, palette, hidden, control;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t size = Be32(bytes, at);
    // Subtracting from the bytes left, at least 12 here, cannot wrap as adding to size could.
    if (size > bytes.size() - at - 12) return false;
    const std::string type = bytes.substr(at + 4, 4), data = bytes.substr(at + 8, size);
    if (type == "IHDR") header = data;
    if (type == "PLTE") palette = data;
    if (type == "fcTL") control = data;  // the last one: the hidden phase's
    if (type == "fdAT") hidden += data.substr(4);
    at += 12 + size;
  }
  if (hidden.empty()) return true;
  if (header.size() < 13 || control.size() < 20) return false;
  const int w = static_cast<int>(Be32(control, 4)), h = static_cast<int>(Be32(control, 8));
  const int x0 = static_cast<int>(Be32(control, 12)), y0 = static_cast<int>(Be32(control, 16));
  std::vector<uint32_t> dots;
  if (x0 + w > off.Width || y0 + h > off.Height ||
      !DecodeIndexedFrame(hidden, w, h, static_cast<uint8_t>(header[8]), palette, dots)) {
    return false;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) off.Pixels[size_t(y0 + y) * off.Width + x0 + x] = dots[y * w + x];
  }
  return true;
}
