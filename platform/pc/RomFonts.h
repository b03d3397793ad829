// The video BIOS's ROM fonts of 14 and 8 rows, in code page 437 order (the 8x16 one is VgaFont,
// platform/pc/Font.h). They are the VGA typeface of Debian's console fonts (console-setup's
// Uni2-VGA14 and Uni2-VGA8), each code page 437 glyph found through the font's Unicode table;
// a glyph the file lacks, or every glyph when the file cannot be read, is the 8x16 glyph with
// its rows sampled down to the height.
#pragma once

#include <cstddef>
#include <cstdint>

// 256 glyphs of 14 (8) rows, one byte a row, leftmost dot in bit 7. Loaded on first use.
const uint8_t* VgaFont14();
const uint8_t* VgaFont8();
// How many of the 256 glyphs came from the font file (the rest are sampled from the 8x16).
int VgaFontFileGlyphs(int height);

// Reads a PSF1 or PSF2 font of rows `height` and width 8 or less that carries a Unicode table
// into glyphs (256 x height bytes) in code page 437 order: each code point the table names gets
// that glyph and found[code] = true; the others are left as they were. False, nothing touched,
// when the bytes are no such font (no table, another height, cut short).
bool ParsePsfByCodePage437(const uint8_t* data, size_t size, int height, uint8_t* glyphs,
                           bool* found);
