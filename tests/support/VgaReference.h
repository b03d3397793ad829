// The VGA's text look made from outside facts only, for tests to hold the program's drawing
// against: the console-data font the program loads with the VGA BIOS's own rows for the four
// glyphs where the two differ, the 16 text colours from their 6-bit Dac levels widened as the
// VGA's output gives them ((v << 2) | (v >> 4)), and 9-dot cells whose ninth column repeats the
// eighth for C0h to DFh. Nothing of the program's own drawing is used.
#pragma once

#include <cstddef>
#include <cstdint>

struct ReferenceFont {
  uint8_t Rows[256][16] = {};
};

// The default font as the VGA draws it; false (with the reason) when the console-data font is
// not installed or is no 16-row PSF1 font.
bool LoadReferenceFont(ReferenceFont& font, const char*& reason);

// A 6-bit Dac level as 8 bits: its top bits repeated below.
constexpr uint32_t ReferenceLevel(uint32_t v) {
  return (v << 2) | (v >> 4);
}

// Text colour 0 to 15 (0x00RRGGBB): the Dac levels the VGA BIOS loads behind the text palette
// (42 for a colour's own components, 21 added for intensity, brown's green at 21).
uint32_t ReferenceTextColour(int colour);

// Draws rows x columns cells (glyph, attribute) into out (pitch dots a row), 9x16 dots a cell:
// bit 7 as a bright background (brightBackgrounds) or as blink, hiding the glyph where
// !blinkShown.
void DrawReferenceCells(const ReferenceFont& font, const uint8_t* cells, int columns, int rows,
                        bool brightBackgrounds, bool blinkShown, uint32_t* out, size_t pitch);
