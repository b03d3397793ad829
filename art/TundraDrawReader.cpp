// TundraDraw (.TND): a 9-byte header (18h, "TUNDRA24"), then glyphs drawn 80 to a row with the
// current colours, and commands among them: 01h moves to a row and column (32-bit big-endian
// each); 02h, 04h and 06h draw the glyph that follows after setting the foreground, the
// background or both from 32-bit colours (a byte unused, then red, green, blue). The colours are
// free: the VGA's 16 where they are all of those, else a palette of the piece's own.
#include <algorithm>
#include <cstring>
#include <map>

#include "art/ArtPalette.h"
#include "art/ArtReader.h"
#include "art/CellWriter.h"
#include "art/ColourReduction.h"

namespace {

constexpr size_t kTndHeader = 9;
constexpr uint8_t kPosition = 1, kForeground = 2, kBackground = 4, kBoth = 6;

uint32_t ReadBe32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The 32-bit colour at p (a byte unused, red, green, blue) as the DAC holds it.
uint32_t ColourAt(const uint8_t* p) {
  return DacColourOf24(p[1], p[2], p[3]);
}

struct TndReading {
  bool Truncated = false, Outside = false;
  std::map<uint32_t, ColourUse> Uses;  // the colours the cells use
};

// The cells into out, each in the entries of palette nearest to its colours.
void ReadCells(const uint8_t* data, const uint8_t* end, const uint8_t* palette, CellWriter& out,
               TndReading& reading) {
  uint32_t foreground = PackDacColour(42, 42, 42), background = 0;
  for (const uint8_t* p = data + kTndHeader; p < end;) {
    const uint8_t command = *p;
    if (command == kPosition) {
      if (end - p < 9) {
        reading.Truncated = true;
        break;
      }
      const uint32_t row = ReadBe32(p + 1), column = ReadBe32(p + 5);
      p += 9;
      if (row >= static_cast<uint32_t>(out.MaxRows) ||
          column >= static_cast<uint32_t>(out.Canvas.Width)) {
        reading.Outside = true;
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
        reading.Truncated = true;
        break;
      }
      glyph = p[1];
      if (command != kBackground) foreground = ColourAt(p + 2);
      if (command == kBackground) background = ColourAt(p + 2);
      if (command == kBoth) background = ColourAt(p + 6);
      p += need;
    } else {
      ++p;
    }
    const int fg = NearestEntry(palette, foreground, 16),
              bg = NearestEntry(palette, background, 16);
    if (!out.Put(glyph, static_cast<uint8_t>(bg << 4 | fg))) break;
    ColourUse& f = reading.Uses[foreground];
    f.Colour = foreground, ++f.Foreground;
    ColourUse& b = reading.Uses[background];
    b.Colour = background, ++b.Background;
  }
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
  // Read in the VGA's colours, which the colours used may all be; else again in the palette
  // chosen for them.
  CellWriter out(canvas, width);
  TndReading reading;
  ReadCells(data, data + length, kVgaTextPalette, out, reading);
  std::vector<ColourUse> uses;
  for (const auto& [colour, use] : reading.Uses) uses.push_back(use);
  const uint64_t untouched =
      static_cast<uint64_t>(std::count(canvas.Cells.begin(), canvas.Cells.end(), ArtCell{}));
  if (untouched > 0) {
    auto black =
        std::find_if(uses.begin(), uses.end(), [](const ColourUse& u) { return u.Colour == 0; });
    if (black == uses.end()) black = uses.insert(uses.end(), ColourUse{0, 0, 0});
    black->Background += untouched;
  }
  const ReducedPalette palette = PaletteForColours(uses, false);
  if (!palette.Vga) {
    CellWriter again(canvas, width);
    reading = TndReading();
    ReadCells(data, data + length, palette.Entries, again, reading);
    canvas.Palette.assign(palette.Entries, palette.Entries + 48);
    canvas.Notes.push_back("TND: " + std::to_string(palette.Distinct) +
                           (palette.Exact ? " colours, kept exactly in its own palette"
                                          : " colours, reduced to the 16 that lose least"));
  }
  canvas.IceColours = palette.BackgroundEntries > 8;
  if (reading.Truncated) canvas.Notes.push_back("TND: the file ends inside a command");
  if (reading.Outside) canvas.Notes.push_back("TND: a move outside the canvas left out");
  if (out.Cut) canvas.Notes.push_back(RowLimitNote("TND", out));
  if (canvas.Height == 0) {
    reason = "TND without a cell";
    return false;
  }
  return true;
}
