// A grid of text cells (code page 437 characters and PC attributes) that art is drawn on, and
// its encoding as ANSI lines for the viewer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Attribute of foreground fg (0..15) on background bg (0..7), blinking when blink is set.
constexpr uint8_t Attr(int fg, int bg = 0, bool blink = false) {
  return static_cast<uint8_t>((fg & 15) | ((bg & 7) << 4) | (blink ? 0x80 : 0));
}

struct Cell {
  uint8_t Char = ' ';
  uint8_t Attribute = 0x07;
};

// Text art is at most 79 columns wide: the viewer wraps at once at column 80, so a line that
// fills all 80 columns would push the next line a row down.
constexpr int kMaxArtWidth = 79;

struct Canvas {
  int Width = 0, Height = 0;
  std::vector<Cell> Cells;

  Canvas(int width, int height);
  Cell& At(int x, int y) { return Cells[static_cast<size_t>(y) * Width + x]; }
  const Cell& At(int x, int y) const { return Cells[static_cast<size_t>(y) * Width + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
  // Cells outside the canvas are left alone.
  void Put(int x, int y, uint8_t ch, uint8_t attribute);
  // Code page 437 text from (x, y) on.
  void Text(int x, int y, std::string_view cp437, uint8_t attribute);
  // The text centred on the row.
  void Centre(int y, std::string_view cp437, uint8_t attribute);
  void Fill(int x, int y, int w, int h, uint8_t ch, uint8_t attribute);
  // A frame of single (196/179) or double (205/186) lines.
  void Box(int x, int y, int w, int h, uint8_t attribute, bool doubleLines = false);
};

// The SGR sequence (ESC[...m) that changes the attribute from `from` to `to`; from < 0 means
// unknown, and the sequence then sets every part. Empty when nothing changes.
std::string SgrChange(int from, uint8_t to);
// Each row as one line ending in CR LF: its colours set in full at the start (so the viewer can
// show any 16 rows of it alone), blanks on black at the right end left out, and the colours put
// back to light grey on black at the end.
std::string EncodeAnsi(const Canvas& canvas);
