// Cell looks.
#include "tools/collection/CellLook.h"

namespace {

// Reduces a glyph and attribute to what shows, leaving fields that do not matter at their defaults
// so that the member-by-member comparison treats equal looks as equal.
bool BlankGlyph(uint8_t glyph) {
  return glyph == 0 || glyph == 32 || glyph == 255;
}

}  // namespace

CellLook LookOf(uint8_t glyph, uint8_t attribute, bool ice) {
  CellLook look;
  const uint8_t fg = attribute & 15, bg = BackgroundOf(attribute, ice);
  const bool blinks = !ice && (attribute & 0x80) != 0;
  if (BlankGlyph(glyph) || fg == bg) {
    look.Solid = true;
    look.Colour = bg;
    return look;
  }
  // A blinking full block alternates with its background, so it is no solid cell.
  if (glyph == 219 && !blinks) {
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
