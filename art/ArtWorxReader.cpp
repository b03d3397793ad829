// ArtWorx (.ADF): a version byte, the EGA's 64 palette registers (6-bit red, green, blue), a
// font of 256 glyphs 16 rows high, then glyph and attribute pairs 80 to a row. ArtWorx draws
// bright backgrounds, never blinking ones.
#include <algorithm>

#include "art/ArtPalette.h"
#include "art/ArtReader.h"
#include "art/CellWriter.h"

namespace {

constexpr size_t kAdfPalette = 192, kAdfFont = 4096, kAdfHeader = 1 + kAdfPalette + kAdfFont;
// The EGA registers that the 16 text colours take their values from.
constexpr int kTextRegisters[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

bool ReadArtWorxArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                    std::string& reason) {
  const size_t length = sauce.Present ? std::min(size, sauce.ContentEnd) : size;
  if (length < kAdfHeader + 2) {
    reason = length < kAdfHeader ? "ADF ends inside its palette and font" : "ADF without a cell";
    return false;
  }
  std::vector<uint8_t> palette(48);
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) palette[i * 3 + c] = data[1 + kTextRegisters[i] * 3 + c] & 63;
  }
  CellWriter out(canvas, 80);
  canvas.IceColours = true;
  canvas.DotsPerCell = 8;  // ArtWorx draws in the VGA's 8-dot mode
  canvas.FontHeight = 16;
  canvas.Font.assign(data + 1 + kAdfPalette, data + kAdfHeader);
  canvas.Notes.push_back("ADF: its own font (8x16)");
  if (IsVgaTextPalette(palette.data())) {
    canvas.Palette.clear();
  } else {
    canvas.Palette = std::move(palette);
    canvas.Notes.push_back("ADF: its own palette");
  }
  for (size_t i = kAdfHeader; i + 1 < length; i += 2) {
    if (!out.Put(data[i], data[i + 1])) break;
  }
  if (out.Cut) canvas.Notes.push_back(RowLimitNote("ADF", out));
  return true;
}
