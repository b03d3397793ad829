// The emulated display as terminal cells: the text screen cell for cell (code page 437 glyphs in
// Unicode, colours through the palette registers and the Dac, mode 7's underline, blink at the
// VGA's rate, the cursor), the graphics modes as half blocks, two pixels to a cell, scaled to fit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/Render.h"

struct TerminalCell {
  char32_t Glyph = U' ';
  uint32_t Foreground = 0, Background = 0;  // 0xRRGGBB
  bool Underline = false;  // the cell's underline row lit in the foreground (mode 7)

  bool operator==(const TerminalCell&) const = default;
};

struct CellPicture {
  int Columns = 0, Rows = 0;
  std::vector<TerminalCell> Cells;  // row by row
  bool CursorShown = false;
  int CursorColumn = 0, CursorRow = 0;  // 0-based, in the picture
  bool Blinks = false;                  // a cell blinks: the picture changes with the phase

  const TerminalCell& At(int column, int row) const { return Cells[row * Columns + column]; }
};

// The text screen at a moment (the moment decides the blink phase).
void ComposeTextScreen(CellPicture& picture, int64_t nowMicros);

// A graphics frame at 4:3 in the largest picture that fits the columns and rows given, each cell
// an upper half block over a lower one. cellAspect is a cell's height over its width.
void ComposeGraphicsScreen(CellPicture& picture, const Frame& frame, int fitColumns, int fitRows,
                           double cellAspect);
