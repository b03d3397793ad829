// TundraDraw (.TND): a 9-byte header (18h, "TUNDRA24"), then glyphs drawn 80 to a row with the
// current colours, and commands among them: 01h moves to a row and column (32-bit big-endian
// each); 02h, 04h and 06h draw the glyph that follows after setting the foreground, the
// background or both from 32-bit colours (a byte unused, then red, green, blue). The colours are
// free; the canvas takes the nearest of the VGA's 16 and says when one was not exact.
#include <algorithm>
#include <cstring>

#include "art/ArtPalette.h"
#include "art/ArtReader.h"
#include "art/CellWriter.h"

namespace {

constexpr size_t kTndHeader = 9;
constexpr uint8_t kPosition = 1, kForeground = 2, kBackground = 4, kBoth = 6;

uint32_t ReadBe32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The VGA colour for a 24-bit colour; inexact counts those that were not one of the 16.
uint8_t VgaColourOf(const uint8_t* rgb, int& inexact) {
  const int r = rgb[0] >> 2, g = rgb[1] >> 2, b = rgb[2] >> 2;
  const uint8_t colour = NearestVgaColour(r, g, b);
  const uint8_t* exact = kVgaTextPalette + colour * 3;
  if (exact[0] != r || exact[1] != g || exact[2] != b) ++inexact;
  return colour;
}

}  // namespace

bool ReadTundraDrawArt(const uint8_t* data, size_t size, const SauceRecord& sauce,
                       ArtCanvas& canvas, std::string& reason) {
  const size_t length = sauce.Present ? std::min(size, sauce.ContentEnd) : size;
  if (length < kTndHeader || data[0] != 0x18 || std::memcmp(data + 1, "TUNDRA24", 8) != 0) {
    reason = "not a TundraDraw file (no TUNDRA24 header)";
    return false;
  }
  int width = 80;
  if (sauce.Present && sauce.TInfo1 > 0 && sauce.TInfo1 <= kArtMaxColumns) width = sauce.TInfo1;
  CellWriter out(canvas, width);
  uint8_t foreground = 7, background = 0;
  int inexact = 0;
  bool truncated = false, outside = false;
  const uint8_t* end = data + length;
  for (const uint8_t* p = data + kTndHeader; p < end;) {
    const uint8_t command = *p;
    if (command == kPosition) {
      if (end - p < 9) {
        truncated = true;
        break;
      }
      const uint32_t row = ReadBe32(p + 1), column = ReadBe32(p + 5);
      p += 9;
      if (row >= static_cast<uint32_t>(out.MaxRows) || column >= static_cast<uint32_t>(width)) {
        outside = true;
        continue;
      }
      out.X = static_cast<int>(column);
      out.Y = static_cast<int>(row);
      continue;
    }
    uint8_t glyph = command;
    if (command == kForeground || command == kBackground || command == kBoth) {
      const size_t need = command == kBoth ? 10 : 6;
      if (static_cast<size_t>(end - p) < need) {
        truncated = true;
        break;
      }
      glyph = p[1];
      if (command != kBackground) foreground = VgaColourOf(p + 3, inexact);
      if (command == kBackground) background = VgaColourOf(p + 3, inexact);
      if (command == kBoth) background = VgaColourOf(p + 7, inexact);
      p += need;
    } else {
      ++p;
    }
    if (background >= 8) canvas.IceColours = true;
    if (!out.Put(glyph, static_cast<uint8_t>(background << 4 | foreground))) break;
  }
  if (truncated) canvas.Notes.push_back("TND: the file ends inside a command");
  if (outside) canvas.Notes.push_back("TND: a move outside the canvas left out");
  if (inexact > 0) {
    canvas.Notes.push_back("TND: " + std::to_string(inexact) +
                           " colour settings not of the VGA's 16, shown as the nearest");
  }
  if (out.Cut) canvas.Notes.push_back(RowLimitNote("TND", out));
  if (canvas.Height == 0) {
    reason = "TND without a cell";
    return false;
  }
  return true;
}
