// The PCX format apart from the screen: the header's fields and the mode a picture needs, the
// run-length decoding of scan lines (shared with the streaming display in Pcx.cpp), and a
// whole picture decoded from bytes in memory into its rows and colours. Nothing here draws,
// reads a file or keeps state between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/Pcx.h"

// Why a picture cannot be shown (the display's messages: kPcxNotValid, kPcxWrongFormat, and
// "Error reading file - " for a file too short for its header or its colours).
enum class PcxFault { None, NotValid, WrongFormat, ReadError };

// The fields of header.Bytes (little-endian) into the header's members.
void DecodePcxHeaderFields(PcxHeaderRecord& header);
// Xmax - Xmin + 1, and the bytes of one scan line of all planes.
int32_t PcxPictureWidth(const PcxHeaderRecord& header);
int32_t PcxLineLength(const PcxHeaderRecord& header);
// The mode (4, 6, 16, 18 or 19) and its last screen row for the header: NotValid without the
// maker's mark 10 and encoding 1, WrongFormat for planes and bits of no supported kind, lines
// longer than the line buffer holds or a width that is not positive.
PcxFault CheckPcxHeader(const PcxHeaderRecord& header, uint8_t& mode, int16_t& maxRow);
// The last row decoded: at most a screen's height from Ymin, and not past Ymax or the screen.
int32_t PcxLastRow(const PcxHeaderRecord& header, int16_t maxRow);

// One scan line of total bytes into line, which has room for kMaxRunOverhang bytes more. The
// line starts with carry copies of carried (the run the previous line passed its end with);
// next() gives the file's following bytes. A count byte (top two bits set) repeats the next
// byte 0 to 63 times. Returns the bytes by which the last run passed the line's end.
template <typename NextByte>
int32_t DecodePcxLine(uint8_t* line, int32_t total, int32_t carry, uint8_t carried,
                      NextByte&& next) {
  int32_t count = carry;
  if (count > 0) std::memset(line, carried, static_cast<size_t>(count));
  while (count < total) {
    uint8_t b = next();
    if ((b & 0xC0) == 0xC0) {
      int n = b & 0x3F;
      uint8_t v = next();
      std::memset(line + count, v, static_cast<size_t>(n));
      count += n;
    } else {
      line[count++] = b;
    }
  }
  return count - total;
}

// A picture decoded as the display decodes it: the rows from Ymin to PcxLastRow (those above
// the screen too), each PcxLineLength bytes of its planes one after the other, bytes past the
// end of the file read as 0, and decoding stopped after the row during which a whole 4096-byte
// read found nothing more.
struct PcxImage {
  PcxHeaderRecord Header;
  uint8_t Mode = 0;
  int16_t MaxRow = 0;
  int32_t FirstRow = 0;  // Ymin
  int32_t Rows = 0;      // rows decoded
  int32_t LineLength = 0;
  std::vector<uint8_t> Lines;  // Rows x LineLength bytes
  int32_t RunCarry = 0;        // after the last row decoded
  // A version-5 256-colour picture's own colours (8-bit red, green, blue), when its file ends
  // in the marker 12 and 768 bytes of them.
  bool HasTrailerColours = false;
  uint8_t TrailerColours[768] = {};
};

// Decodes the bytes of a whole file; anything but PcxFault::None leaves no rows.
PcxFault DecodePcx(const uint8_t* data, size_t size, PcxImage& image);
