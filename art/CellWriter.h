// Cells placed one after another into a canvas of a fixed width, a row added when the first cell
// lands in it: what the formats that store cells rather than text (XBin, BIN, ADF, IDF,
// TundraDraw) have in common. The canvas never grows past its row limit (fewer rows as it gets
// wider, within the engine's cell limit), however many cells the input claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "art/Canvas.h"

struct CellWriter {
  ArtCanvas& Canvas;
  int MaxRows = kArtMaxRows;
  int X = 0, Y = 0;
  bool Cut = false;  // a cell fell beyond the row limit and was left out

  // Empties the canvas and gives it the width (1 .. kArtMaxColumns, which the caller checks).
  CellWriter(ArtCanvas& canvas, int width);
  // Places the cell at the position and moves right, to the next row after the last column.
  // False (and Cut set) when the position is beyond the row limit.
  bool Put(uint8_t glyph, uint8_t attribute);
  // Makes the canvas at least rows tall (blank rows), within the limit.
  void Reach(int rows);
};

// The little-endian 16-bit number at data.
inline int ReadLe16(const uint8_t* data) {
  return data[0] | data[1] << 8;
}

// "FORMAT: cut at N rows", the note a reader adds when its canvas reached the limit.
std::string RowLimitNote(const char* format, const CellWriter& writer);
