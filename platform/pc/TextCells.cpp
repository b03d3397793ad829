// Drawing text cells: each glyph row through masks of its lit dots, eight dots at a time.
#include "platform/pc/TextCells.h"

namespace {

// Row masks of a glyph line: all ones where the dot is lit, leftmost dot in bit 7.
struct DotMasks {
  uint32_t Mask[256][8];
  DotMasks() {
    for (int bits = 0; bits < 256; ++bits) {
      // Bits 81h, for example, give all ones at x = 0 and x = 7 and zero between.
      for (int x = 0; x < 8; ++x) Mask[bits][x] = (bits & (0x80 >> x)) ? 0xFFFFFFFFu : 0;
    }
  }
};
const DotMasks kDots;

bool GlyphBlank(const uint8_t* glyph, int height) {
  for (int y = 0; y < height; ++y) {
    if (glyph[y]) return false;
  }
  return true;
}

}  // namespace

bool TextCellBlinks(uint8_t glyph, uint8_t attribute, const TextLook& look) {
  if (!(attribute & 0x80) || look.BrightBackgrounds) return false;
  // Compares the colour values, not their numbers, so two entries set alike don't blink. The
  // background takes three bits, since bit 7 means blink here.
  if (look.Colours[attribute & 15] == look.Colours[(attribute >> 4) & 7]) return false;
  // Must come before the glyph test: a space with attribute 81h has no dots, yet its underline row
  // blinks.
  if (TextCellUnderlined(attribute, look)) return true;
  return !GlyphBlank(TextCellGlyph(glyph, attribute, look), look.FontHeight);
}

void DrawTextCells(const uint8_t* cells, int columns, int rows, const TextLook& look, uint32_t* out,
                   size_t pitch) {
  const int height = look.FontHeight;
  const int cellWidth = TextCellWidth(look);
  const bool ninthColumn = look.DotsPerCell == 9;
  const bool lineGraphicsColumn = ninthColumn && look.LineGraphics;
  const uint8_t backgroundMask = look.BrightBackgrounds ? 15 : 7;
  for (int row = 0; row < rows; ++row) {
    // Widening row first keeps the whole product in size_t.
    uint32_t* rowOut = out + static_cast<size_t>(row) * height * pitch;
    for (int column = 0; column < columns; ++column, cells += 2) {
      const uint8_t ch = cells[0], attr = cells[1];
      const uint32_t fg = look.Colours[attr & 15], bg = look.Colours[(attr >> 4) & backgroundMask];
      const uint32_t diff = fg ^ bg;
      const bool hidden = (attr & 0x80) && !look.BrightBackgrounds && !look.BlinkShown;
      const uint8_t* glyph = TextCellGlyph(ch, attr, look);
      const bool lineGraphics = lineGraphicsColumn && ch >= 0xC0 && ch <= 0xDF;
      uint32_t* dots = rowOut + column * cellWidth;
      for (int y = 0; y < height; ++y, dots += pitch) {
        const bool underline = y == look.UnderlineRow && (attr & 0x77) == 0x01;
        // Hidden wins over underline, so in the off phase the underline vanishes with the
        // character.
        const uint8_t bits = hidden ? 0 : underline ? 0xFF : glyph[y];
        const uint32_t* mask = kDots.Mask[bits];
        // Bit 0 is the eighth dot. An underline has set it through FFh, and a hidden cell has
        // cleared it, which leaves the ninth dot background.
        const uint32_t ninth = (lineGraphics || underline) && (bits & 1) ? fg : bg;
        if (!look.WideDots) {
          // Where the mask is all ones, bg ^ (fg ^ bg) gives fg; where it is zero, bg stays. This
          // holds for any 32-bit values, colour numbers included.
          for (int x = 0; x < 8; ++x) dots[x] = bg ^ (diff & mask[x]);
          if (ninthColumn) dots[8] = ninth;
        } else {
          for (int x = 0; x < 8; ++x) dots[2 * x] = dots[2 * x + 1] = bg ^ (diff & mask[x]);
          if (ninthColumn) dots[16] = dots[17] = ninth;
        }
      }
    }
  }
}
