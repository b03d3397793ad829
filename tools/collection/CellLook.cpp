// Cell looks.
#include "tools/collection/CellLook.h"

// Reduces a glyph and attribute to a normal form, so that comparing two looks compares what they
// draw; LookOf relies on a table of blank glyphs, the shared VGA one or one measured from a font.
const BlankGlyphs& VgaBlankGlyphs() {
  static const BlankGlyphs blanks = [] {
    BlankGlyphs b;
    b.Blank[0] = b.Blank[32] = b.Blank[255] = true;
    return b;
  }();
  return blanks;
}

BlankGlyphs BlankGlyphsOf(const uint8_t* font, int rows, int glyphs) {
  BlankGlyphs b;
  for (int g = 0; g < 256; ++g) {
    bool blank = true;
    // With 512 glyphs attribute bit 3 picks the half: blank in both.
    for (int half = g; half < glyphs && blank; half += 256) {
      for (int r = 0; r < rows && blank; ++r) blank = font[half * rows + r] == 0;
    }
    b.Blank[g] = blank;
  }
  // In a font of 512 glyphs both 219 and 475 must be full.
  for (int half = 219; half < glyphs; half += 256) {
    for (int r = 0; r < rows; ++r) b.FullBlock = b.FullBlock && font[half * rows + r] == 0xFF;
  }
  return b;
}

CellLook LookOf(uint8_t glyph, uint8_t attribute, bool ice, const BlankGlyphs& blanks) {
  CellLook look;
  const uint8_t fg = attribute & 15, bg = BackgroundOf(attribute, ice);
  const bool blinks = !ice && (attribute & 0x80) != 0;
  // Tested first, so blinking is dropped here: attribute 11 is solid colour 1.
  if (blanks.Blank[glyph] || fg == bg) {
    look.Solid = true;
    look.Colour = bg;
    return look;
  }
  // A blinking block keeps its glyph, since its background shows too.
  if (glyph == 219 && blanks.FullBlock && !blinks) {
    look.Solid = true;
    look.Colour = fg;
    return look;
  }
  look.Glyph = glyph;
  look.Colour = fg;
  look.Background = bg;
  look.Blinks = blinks;
  return look;
}
