// The rows of each glyph spread over 16.
#include "art/SixteenRowFont.h"

#include <vector>

bool FontInSixteenRows(ArtCanvas& canvas) {
  const int height = canvas.FontHeight;
  if (canvas.Font.empty() || height == 16) return true;
  // Testing the height first keeps a zero from reaching the remainder.
  if (height < 1 || height > 16 || canvas.Font.size() % static_cast<size_t>(height) != 0) {
    return false;
  }
  const size_t glyphs = canvas.Font.size() / static_cast<size_t>(height);
  std::vector<uint8_t> font(glyphs * 16);
  for (size_t g = 0; g < glyphs; ++g) {
    // At height 14, r = 0 and 1 both take row 0, 8 and 9 both row 7, and 15 takes row 13, the
    // glyph's last.
    for (int r = 0; r < 16; ++r) font[g * 16 + r] = canvas.Font[g * height + r * height / 16];
  }
  canvas.Font = std::move(font);
  canvas.FontHeight = 16;
  return true;
}
