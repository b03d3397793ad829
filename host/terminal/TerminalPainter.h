// A shadow of what the terminal shows, and the bytes that bring it to a new picture: a band of
// rows that moved up or down (a scrolling window) is moved by the terminal itself, in a scroll
// region; then only the cells that differ are sent, with cursor moves, colour and underline
// changes only where they are needed.
#pragma once

#include <string>
#include <vector>

#include "host/terminal/TerminalCells.h"
#include "host/terminal/TerminalCodes.h"

class TerminalPainter {
 public:
  explicit TerminalPainter(ColourDepth depth) : Depth(depth) {}

  // The terminal's size; what it shows is unknown, so the next paint clears it and draws all.
  void Reset(int columns, int rows);
  // Appends the bytes that make the terminal show the picture with its top-left cell at the
  // 0-based origin: a clear first when the picture's place or size changed, then the cells that
  // differ from what the terminal shows, then the cursor.
  void Paint(const CellPicture& picture, int originColumn, int originRow, std::string& out);

 private:
  struct WireCell {
    char32_t Glyph = 0xFFFFFFFF;  // no glyph: unknown
    uint32_t Foreground = 0, Background = 0;
    bool Underline = false;
  };
  static bool Same(const WireCell& a, const WireCell& b);
  bool SameRow(int wantedRow, int shownRow, int columns) const;
  // Finds the band of rows that moved and has the terminal move it; the rows it leaves blank
  // become unknown, to be drawn.
  void ScrollMovedBand(int columns, int rows, int originRow, std::string& out);
  void MoveTo(int column, int row, std::string& out);
  void SetColours(const WireCell& cell, std::string& out);

  ColourDepth Depth;
  int Columns = 0, Rows = 0;
  // The cells in the picture's place as the terminal shows them.
  std::vector<WireCell> Shown;
  std::vector<WireCell> Wanted;  // the new picture's cells as the wire has them
  int PlacedColumn = -1, PlacedRow = -1, PlacedColumns = 0, PlacedRows = 0;
  int AtColumn = -1, AtRow = -1;  // the terminal's cursor; -1: not known
  bool ForegroundKnown = false, BackgroundKnown = false;
  uint32_t Foreground = 0, Background = 0;
  int UnderlineOn = -1;    // SGR 4 in effect; -1: not known
  int CursorVisible = -1;  // -1: not known
};
