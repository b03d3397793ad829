// PNG row packing and the five filters (none, sub, up, average, Paeth) of the PNG format.
#include "picturefile/PngRows.h"

#include <cstdlib>
#include <cstring>

namespace {

// Several dots a byte, the leftmost in the high bits.
template <int kBits>
void PackDots(const uint32_t* values, int width, uint8_t* out) {
  constexpr int kPerByte = 8 / kBits;
  const int whole = width / kPerByte;
  for (int i = 0; i < whole; ++i, values += kPerByte) {
    uint32_t byte = 0;
    for (int k = 0; k < kPerByte; ++k) byte = (byte << kBits) | values[k];
    out[i] = static_cast<uint8_t>(byte);
  }
  if (const int rest = width - whole * kPerByte) {
    uint32_t byte = 0;
    for (int k = 0; k < rest; ++k) byte = (byte << kBits) | values[k];
    out[whole] = static_cast<uint8_t>(byte << (kBits * (kPerByte - rest)));
  }
}

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Filter type (0 to 4) of row into out (rowBytes, without the type); a missing row above is
// zeros, as the format has it. From the right, so that out may be row itself.
void ApplyFilter(int type, const uint8_t* row, const uint8_t* above, size_t n, int bpp,
                 uint8_t* out) {
  for (size_t i = n; i-- > 0;) {
    const int a = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0;
    const int b = above ? above[i] : 0;
    const int c = above && i >= static_cast<size_t>(bpp) ? above[i - bpp] : 0;
    int predicted = 0;
    switch (type) {
      case 1:
        predicted = a;
        break;
      case 2:
        predicted = b;
        break;
      case 3:
        predicted = (a + b) / 2;
        break;
      case 4:
        predicted = Paeth(a, b, c);
        break;
      default:
        break;
    }
    out[i] = static_cast<uint8_t>(row[i] - predicted);
  }
}

// The bytes as signed differences, added up by size: the smaller, the better they compress.
size_t Distance(const uint8_t* bytes, size_t n) {
  size_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += bytes[i] < 128 ? bytes[i] : 256 - bytes[i];
  return sum;
}

}  // namespace

size_t PngRowBytes(int width, int bitDepth, bool rgb) {
  return rgb ? static_cast<size_t>(width) * 3 : (static_cast<size_t>(width) * bitDepth + 7) / 8;
}

void PackPngRow(const uint32_t* values, int width, int bitDepth, bool rgb, uint8_t* out) {
  if (rgb) {
    for (int x = 0; x < width; ++x, out += 3) {
      out[0] = static_cast<uint8_t>(values[x] >> 16);
      out[1] = static_cast<uint8_t>(values[x] >> 8);
      out[2] = static_cast<uint8_t>(values[x]);
    }
    return;
  }
  switch (bitDepth) {
    case 8:
      for (int x = 0; x < width; ++x) out[x] = static_cast<uint8_t>(values[x]);
      break;
    case 4:
      PackDots<4>(values, width, out);
      break;
    case 2:
      PackDots<2>(values, width, out);
      break;
    default:
      PackDots<1>(values, width, out);
      break;
  }
}

void FilterPngRow(const uint8_t* row, const uint8_t* previous, size_t rowBytes, int bytesPerDot,
                  PngFiltering how, uint8_t* out) {
  const bool repeat = previous && std::memcmp(row, previous, rowBytes) == 0;
  if (repeat && how != PngFiltering::None) {
    // Filter Up of a row like the one above: zeros, which text art has many of (the lines of a
    // glyph that repeat, blank rows).
    out[0] = 2;
    std::memset(out + 1, 0, rowBytes);
    return;
  }
  switch (how) {
    case PngFiltering::None:
    case PngFiltering::NoneOrRepeat:
      out[0] = 0;
      if (out + 1 != row) std::memcpy(out + 1, row, rowBytes);
      return;
    case PngFiltering::SubOrRepeat:
      out[0] = 1;
      ApplyFilter(1, row, previous, rowBytes, bytesPerDot, out + 1);
      return;
    case PngFiltering::LeastPerRow: {
      std::vector<uint8_t> trial(rowBytes), best(rowBytes);
      size_t least = SIZE_MAX;
      uint8_t bestType = 0;
      for (int type = 0; type <= 4; ++type) {
        ApplyFilter(type, row, previous, rowBytes, bytesPerDot, trial.data());
        const size_t distance = Distance(trial.data(), rowBytes);
        if (distance >= least) continue;
        least = distance;
        bestType = static_cast<uint8_t>(type);
        best.swap(trial);
      }
      out[0] = bestType;
      std::memcpy(out + 1, best.data(), rowBytes);
      return;
    }
  }
}

void FilterPngRows(const uint8_t* rows, size_t rowBytes, int height, int bytesPerDot,
                   PngFiltering how, uint8_t* out) {
  // From the bottom, so that in place each row above is still as it was.
  const size_t stride = rowBytes + 1;
  for (int y = height; y-- > 0;) {
    const uint8_t* row = rows + stride * y + 1;
    FilterPngRow(row, y ? row - stride : nullptr, rowBytes, bytesPerDot, how, out + stride * y);
  }
}
