// Placing cells in order into a canvas of a fixed width, rows added as they are reached.
#include "art/CellWriter.h"

#include <algorithm>

// Fills a canvas cell by cell: Put writes at X, Y and calls Reach to add a row when its first cell
// arrives, and both set Cut at the row limit worked out here. The canvas is emptied, so readers
// set its font, palette and notes after construction.
CellWriter::CellWriter(ArtCanvas& canvas, int width) : Canvas(canvas) {
  MaxRows =
      static_cast<int>(std::min<size_t>(kArtMaxRows, std::max<size_t>(1, kArtMaxCells / width)));
  Canvas = ArtCanvas{};
  Canvas.Width = width;
}

void CellWriter::Reach(int rows) {
  if (rows > MaxRows) {
    Cut = true;
    rows = MaxRows;
  }
  if (rows <= Canvas.Height) return;
  Canvas.Cells.resize(static_cast<size_t>(rows) * Canvas.Width);
  Canvas.Height = rows;
}

bool CellWriter::Put(uint8_t glyph, uint8_t attribute) {
  if (Y >= MaxRows) {
    Cut = true;
    return false;
  }
  if (Y >= Canvas.Height) Reach(Y + 1);
  Canvas.At(X, Y) = ArtCell{glyph, attribute};
  // At width 80, the cell at X 79 leaves X 0 on the next row.
  if (++X == Canvas.Width) {
    X = 0;
    ++Y;
  }
  return true;
}

std::string RowLimitNote(const char* format, const CellWriter& writer) {
  return std::string(format) + ": cut at " + std::to_string(writer.MaxRows) + " rows";
}
