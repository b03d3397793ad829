// The VGA's 8x16 font, read at run time from a PSF file (LUMIVOX_FONT, or the console-data
// package's default8x16), in code page 437 order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// 256 glyphs of 16 rows, one byte a row, leftmost pixel in bit 7. Loaded on the first use after
// a reset of the machine (the font cache is part of its record): LUMIVOX_FONT's font, or, when
// that is not set or is no usable font (said on standard error), the default one; when no font
// file can be read, a coarse built-in pattern keeps the screen legible.
const uint8_t* VgaFont();
bool VgaFontLoaded();
// Reads a PSF1 or PSF2 font of at least 256 glyphs of width 8 or less from memory into glyphs
// (256 x 16 bytes); false, glyphs untouched, when the bytes are no such font.
bool ParsePsfFont(const uint8_t* data, size_t size, uint8_t* glyphs);
// Reads a font file, plain or gzip-compressed, whole (1 MiB at most); false, with the reason in
// error when one is given, when it cannot be read, is empty or is larger.
bool ReadFontFile(const char* path, std::vector<uint8_t>& data, std::string* error = nullptr);
