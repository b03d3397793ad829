// The reflow: one row of a canvas as one line of a collection file, drawn by the viewer's
// escape interpreter exactly as the canvas shows it, in as few bytes as a search finds.
//
// What the viewer gives a line: it is drawn from column 1 of its window row after a CR LF, in
// the attribute the line before it left, over a window cleared to blanks on black. So every
// line ends in light grey on black (07h), the attribute the next one starts in, and the first
// line of a file, which is drawn first after the viewer's own colours or after any other line,
// sets its colours in full before it writes. A line holds at most 255 bytes (the viewer keeps
// no more), and it never writes column 80: the cursor would wrap and push the rows below down.
// Column 80 shows its background through an erase to the end of the line instead.
//
// The search, per row: a cheapest path over (column, attribute) where a cell is written as a
// glyph in any attribute that draws it alike (a blank in any foreground, a full block as an
// inverse blank), blanks on black are stepped over with a cursor forward or left to the
// cleared window at the row's end, and a run of blanks in one colour to the end of the row is
// an erase to the end of the line.
//
// A marked file (docs/collection-files.md) is drawn with more of the viewer's help, and its
// rows lose nothing: with full rows a row's line may be longer than 255 bytes (the file holds it
// as continuation lines), with column 80 the last column's glyph is written after the rest of
// the row (the viewer holds the wrap back), and with control glyphs a glyph the interpreter
// would act on is written as the sequence ESC "[" code "g".
#pragma once

#include <string>
#include <vector>

#include "art/Canvas.h"

constexpr int kViewerColumns = 80;
constexpr size_t kViewerLineBytes = 255;
constexpr uint8_t kLineEndAttribute = 0x07;

enum class LossKind {
  Column80,    // a glyph in column 80: its background is shown
  Unwritable,  // a glyph the viewer cannot write (7, 8, 10, 12, 13, 26, 27): its background
  TooLong,     // the row needs more than 255 bytes even at its shortest
};

struct LostCell {
  int Column = 0;  // 0-based within the 80 columns
  LossKind Kind = LossKind::TooLong;
};

// What the viewer will do for the file; none: the viewer's own format.
struct ReflowMarks {
  bool FullRows = false;
  bool Column80 = false;
  bool ControlGlyphs = false;
  bool operator==(const ReflowMarks&) const = default;
};

struct ReflowedRow {
  std::string Bytes;  // without the line end
  std::vector<LostCell> Lost;
  ReflowMarks Needs;  // the marks the line uses
};

// Columns firstColumn to firstColumn + 79 of row y (cells past the canvas's width are blanks on
// black). firstLine: the row is the first line of its file, drawn from an unknown attribute.
ReflowedRow ReflowRow(const ArtCanvas& canvas, int y, int firstColumn, bool firstLine,
                      const ReflowMarks& marks = {});

// A row's line as the lines of a full-rows file: at most 255 bytes each, every one but the
// last ending in ESC (which the viewer drops when it joins them), cut only between a sequence
// and a glyph.
std::vector<std::string> ContinuationLines(const std::string& row);

// What a line shows, as the viewer draws it over a cleared row: the 80 cells (glyph,
// attribute), and the attribute it ends in. For checks of the reflow.
struct DrawnRow {
  ArtCell Cells[kViewerColumns];
  uint8_t EndAttribute = 0;
  int EndColumn = 0;  // the cursor's, 0-based
};
DrawnRow DrawLine(const std::string& line, uint8_t startAttribute);

// The sequence that writes a control glyph in a file with the control-glyphs marker.
std::string ControlGlyphSequence(uint8_t glyph);
