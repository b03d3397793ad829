// Drawing the demo's pieces on the art engine's canvas (art/Canvas.h: code page 437 glyphs and
// PC attributes), and a canvas as the ANSI text of an art file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "art/Canvas.h"

// Attribute of foreground fg (0..15) on background bg (0..7), blinking when blink is set.
constexpr uint8_t Attr(int fg, int bg = 0, bool blink = false) {
  return static_cast<uint8_t>((fg & 15) | ((bg & 7) << 4) | (blink ? 0x80 : 0));
}

// Text art is at most 79 columns wide: the viewer wraps at once at column 80, so a line that
// fills all 80 columns would push the next line a row down.
constexpr int kMaxArtWidth = 79;

// A canvas of blanks in light grey on black.
ArtCanvas BlankCanvas(int width, int height);
bool Inside(const ArtCanvas& canvas, int x, int y);
// Cells outside the canvas are left alone.
void Put(ArtCanvas& canvas, int x, int y, uint8_t glyph, uint8_t attribute);
// Code page 437 text from (x, y) on.
void Text(ArtCanvas& canvas, int x, int y, std::string_view cp437, uint8_t attribute);
// The text centred on the row.
void Centre(ArtCanvas& canvas, int y, std::string_view cp437, uint8_t attribute);
void Fill(ArtCanvas& canvas, int x, int y, int w, int h, uint8_t glyph, uint8_t attribute);
// A frame of single (196/179) or double (205/186) lines.
void Box(ArtCanvas& canvas, int x, int y, int w, int h, uint8_t attribute,
         bool doubleLines = false);

// Each row as one line ending in CR LF, its colours set through the art engine's writer
// (art/SgrText.h) wherever they change, blanks on black at the right end left out, and the
// colours put back to light grey on black at the end.
std::string EncodeAnsi(const ArtCanvas& canvas);
