// Decoding PCX pictures without the screen: header fields, the mode choice, and whole pictures
// from memory, read in the same 4096-byte portions as the display reads its file.
#include "gfx/PcxDecoder.h"

#include <algorithm>

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kTrailerSize = 769;  // the marker 12, then 256 colours

int16_t HeaderWord(const PcxHeaderRecord& h, int offset) {
  return static_cast<int16_t>(h.Bytes[offset] | (h.Bytes[offset + 1] << 8));
}

// The bytes after the header as the display's buffered reads deliver them.
struct MemorySource {
  const uint8_t* Data;
  size_t Size;
  size_t Next = kHeaderSize;        // the file offset of the next byte
  size_t PortionEnd = kHeaderSize;  // where the bytes of the current read end
  bool UsedUp = false;              // a read found nothing: every byte from here on is 0
  uint8_t Last = 0;

  uint8_t Take() {
    if (Next >= PortionEnd) {
      UsedUp = Next >= Size;
      PortionEnd = Next + kPcxReadBufferSize;
    }
    Last = Next < Size ? Data[Next] : 0;
    ++Next;
    return Last;
  }
};

}  // namespace

void DecodePcxHeaderFields(PcxHeaderRecord& h) {
  h.Manufacturer = h.Bytes[0];
  h.Version = h.Bytes[1];
  h.Encoding = h.Bytes[2];
  h.BitsPerPixel = h.Bytes[3];
  h.Xmin = HeaderWord(h, 4);
  h.Ymin = HeaderWord(h, 6);
  h.Xmax = HeaderWord(h, 8);
  h.Ymax = HeaderWord(h, 10);
  std::memcpy(h.ColorMap, h.Bytes + 16, 48);
  h.NPlanes = h.Bytes[65];
  h.BytesPerLine = static_cast<uint16_t>(HeaderWord(h, 66));
}

int32_t PcxPictureWidth(const PcxHeaderRecord& h) {
  return int32_t{h.Xmax} - h.Xmin + 1;
}

int32_t PcxLineLength(const PcxHeaderRecord& h) {
  return int32_t{h.NPlanes} * h.BytesPerLine;
}

PcxFault CheckPcxHeader(const PcxHeaderRecord& h, uint8_t& mode, int16_t& maxRow) {
  if (h.Manufacturer != 10 || h.Encoding != 1) return PcxFault::NotValid;
  bool known = true;
  if (h.NPlanes == 4 && h.BitsPerPixel == 1) {
    bool fits350 = int32_t{h.Ymax} - h.Ymin <= 349;
    mode = fits350 ? 16 : 18;
    maxRow = fits350 ? 349 : 479;
  } else if (h.NPlanes != 1) {
    known = false;
  } else {
    maxRow = 199;
    switch (h.BitsPerPixel) {
      case 1:
        mode = 6;
        break;
      case 2:
        mode = 4;
        break;
      case 8:
        mode = 19;
        break;
      default:
        known = false;
        break;
    }
  }
  bool fits = PcxLineLength(h) <= kLineBufferSize - kMaxRunOverhang && PcxPictureWidth(h) > 0;
  return known && fits ? PcxFault::None : PcxFault::WrongFormat;
}

int32_t PcxLastRow(const PcxHeaderRecord& h, int16_t maxRow) {
  return std::min({int32_t{h.Ymin} + maxRow, int32_t{h.Ymax}, int32_t{maxRow}});
}

PcxFault DecodePcx(const uint8_t* data, size_t size, PcxImage& image) {
  image = PcxImage{};
  if (size < kHeaderSize) return PcxFault::ReadError;
  PcxHeaderRecord& h = image.Header;
  std::memcpy(h.Bytes, data, kHeaderSize);
  DecodePcxHeaderFields(h);
  PcxFault fault = CheckPcxHeader(h, image.Mode, image.MaxRow);
  if (fault != PcxFault::None) return fault;
  if (image.Mode == 19 && h.Version == 5) {
    if (size < kTrailerSize) return PcxFault::ReadError;
    const uint8_t* trailer = data + size - kTrailerSize;
    if (trailer[0] == 12) {
      std::memcpy(image.TrailerColours, trailer + 1, 768);
      image.HasTrailerColours = true;
    }
  }
  image.FirstRow = h.Ymin;
  image.LineLength = PcxLineLength(h);
  MemorySource source{data, size};
  uint8_t line[kLineBufferSize];
  const int32_t last = PcxLastRow(h, image.MaxRow);
  for (int32_t y = h.Ymin; y <= last; ++y) {
    image.RunCarry = DecodePcxLine(line, image.LineLength, image.RunCarry, source.Last,
                                   [&source] { return source.Take(); });
    image.Lines.insert(image.Lines.end(), line, line + image.LineLength);
    ++image.Rows;
    if (source.UsedUp) break;
  }
  return PcxFault::None;
}
