// iCEDraw (.IDF): a 12-byte header (Ctrl-D, the version "1.0" to "1.4", then the corners x1, y1,
// x2, y2), glyph and attribute pairs in which the pair 01h 00h starts a run (a 16-bit count, then
// the pair repeated), and at the end a font of 256 glyphs 16 rows high and a palette of 16 six-bit
// colours. The width is x2 + 1, the height y2 + 1: iCEDraw saves its whole page, so blank rows
// below the height are padding and not drawn. iCEDraw draws bright backgrounds, never blinking
// ones.
#include <algorithm>

#include "art/ArtPalette.h"
#include "art/ArtReader.h"
#include "art/CellWriter.h"

namespace {

constexpr size_t kIdfHeader = 12, kIdfFont = 4096, kIdfPalette = 48;

// A cell of the page that nothing was drawn in: a blank glyph on the first colour.
bool PaddingCell(const ArtCell& cell) {
  return (cell.Glyph == 0 || cell.Glyph == 0x20 || cell.Glyph == 0xFF) &&
         (cell.Attribute >> 4) == 0;
}

// Drops the rows below the header's height when all of them are padding; rows drawn there are
// kept (and said), as a header's height may be stale.
void DropPadding(ArtCanvas& canvas, int height) {
  if (height <= 0 || height >= canvas.Height) return;
  const auto first = canvas.Cells.begin() + static_cast<ptrdiff_t>(height) * canvas.Width;
  if (!std::all_of(first, canvas.Cells.end(), PaddingCell)) {
    canvas.Notes.push_back("IDF: " + std::to_string(canvas.Height - height) +
                           " drawn rows below the header's height of " + std::to_string(height) +
                           " kept");
    return;
  }
  canvas.Cells.erase(first, canvas.Cells.end());
  canvas.Height = height;
}

}  // namespace

bool ReadIceDrawArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                    std::string& reason) {
  const size_t length = sauce.Present ? std::min(size, sauce.ContentEnd) : size;
  if (length < kIdfHeader || data[0] != 4 || data[1] != '1' || data[2] != '.' || data[3] < '0' ||
      data[3] > '9') {
    reason = "not an iCEDraw file (no IDF header)";
    return false;
  }
  if (length < kIdfHeader + kIdfFont + kIdfPalette) {
    reason = "IDF too short for its font and palette";
    return false;
  }
  const int width = ReadLe16(data + 8) + 1;
  if (width > kArtMaxColumns) {
    reason = "IDF " + std::to_string(width) + " columns wide, more than the " +
             std::to_string(kArtMaxColumns) + " a canvas holds";
    return false;
  }
  const uint8_t* const fontAt = data + length - kIdfFont - kIdfPalette;
  std::vector<uint8_t> palette(fontAt + kIdfFont, fontAt + kIdfFont + kIdfPalette);
  for (uint8_t& v : palette) v &= 63;

  CellWriter out(canvas, width);
  canvas.IceColours = true;
  canvas.FontHeight = 16;
  canvas.Font.assign(fontAt, fontAt + kIdfFont);
  canvas.Notes.push_back("IDF: its own font (8x16)");
  if (!IsVgaTextPalette(palette.data())) {
    canvas.Palette = std::move(palette);
    canvas.Notes.push_back("IDF: its own palette");
  }
  bool brokenRun = false;
  for (const uint8_t* p = data + kIdfHeader; p + 1 < fontAt && !out.Cut;) {
    if (p[0] == 1 && p[1] == 0) {
      if (fontAt - p < 6) {
        brokenRun = true;
        break;
      }
      const int count = ReadLe16(p + 2);
      for (int i = 0; i < count && out.Put(p[4], p[5]); ++i) {
      }
      p += 6;
    } else {
      out.Put(p[0], p[1]);
      p += 2;
    }
  }
  DropPadding(canvas, ReadLe16(data + 10) + 1);
  if (brokenRun) canvas.Notes.push_back("IDF: a run cut short by the end of the cells");
  if (out.Cut) canvas.Notes.push_back(RowLimitNote("IDF", out));
  if (canvas.Height == 0) {
    reason = "IDF without a cell";
    return false;
  }
  return true;
}
