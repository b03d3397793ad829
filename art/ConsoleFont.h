// Linux console fonts (PSF1 and PSF2, plain or gzip-compressed, as Debian's console font
// packages install them in /usr/share/consolefonts): glyphs of 8 dots or fewer a row and the
// Unicode characters each glyph shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct ConsoleFont {
  int Height = 0;                            // rows a glyph, 1 to 32
  int Count = 0;                             // glyphs
  std::vector<uint8_t> Rows;                 // Count x Height bytes, leftmost dot in bit 7
  std::unordered_map<uint32_t, int> Glyphs;  // a Unicode character's glyph (its first)
  std::vector<uint16_t> Names;               // for each glyph, the characters that name it
};

// The font in the bytes; false when they are no PSF font of glyphs 8 dots wide or narrower,
// 1 to 32 rows high, whose glyphs all lie within the bytes.
bool ParseConsoleFont(const uint8_t* data, size_t size, ConsoleFont& font);
// The font file at path (gzip-compressed or not); false when it cannot be read or parsed.
bool ReadConsoleFontFile(const std::string& path, ConsoleFont& font);
