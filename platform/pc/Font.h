// The VGA's 8x16 font, read at run time from a PSF file (LUMIVOX_FONT, or the console-data
// package's default8x16), in code page 437 order.
#pragma once

#include <cstdint>

// 256 glyphs of 16 rows, one byte a row, leftmost pixel in bit 7. Loaded on first use; when no
// font file can be read, a coarse built-in pattern keeps the screen legible.
const uint8_t* VgaFont();
bool VgaFontLoaded();
