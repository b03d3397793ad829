// How a text cell looks on the VGA, so that two cells that draw the same dots in the same
// colours count as the same: blanks show only their background, a full block only its
// foreground, a glyph in its background colour is a blank, and blinking means nothing where
// nothing would change. With iCE colours attribute bit 7 is the background's intensity.
#pragma once

#include <cstdint>

struct CellLook {
  bool Solid = false;  // the whole cell in one colour
  uint8_t Glyph = 0;   // when not solid
  uint8_t Colour = 0;  // solid: the colour (0-15); else the foreground
  uint8_t Background = 0;
  bool Blinks = false;
  bool operator==(const CellLook&) const = default;
};

// The glyphs of a font that draw no dot, and whether 219 fills its cell. The VGA's own: 0, 32
// and 255, and 219 full. A piece's own font counts its glyphs without a dot set (the reflow
// carries a font only where 32 is one of them: the viewer clears and erases with it).
struct BlankGlyphs {
  bool Blank[256] = {};
  bool FullBlock = true;
};
const BlankGlyphs& VgaBlankGlyphs();
BlankGlyphs BlankGlyphsOf(const uint8_t* font, int rows, int glyphs);

CellLook LookOf(uint8_t glyph, uint8_t attribute, bool ice,
                const BlankGlyphs& blanks = VgaBlankGlyphs());
inline bool SameLook(uint8_t glyphA, uint8_t attrA, uint8_t glyphB, uint8_t attrB, bool ice) {
  return LookOf(glyphA, attrA, ice) == LookOf(glyphB, attrB, ice);
}
// The background colour of an attribute (0-7, or 0-15 with iCE colours).
inline uint8_t BackgroundOf(uint8_t attribute, bool ice) {
  return ice ? static_cast<uint8_t>(attribute >> 4) : static_cast<uint8_t>((attribute >> 4) & 7);
}
