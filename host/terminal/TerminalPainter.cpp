// Painting pictures into the terminal by difference, and moving scrolled bands.
#include "host/terminal/TerminalPainter.h"

#include <algorithm>

namespace {

bool Blank(char32_t glyph) {
  return glyph == U' ' || glyph == U'\u00A0';
}

// Glyphs some terminals draw two cells wide (symbols that have emoji forms, and others of
// uncertain width): after one the cursor's column is not trusted.
bool UncertainWidth(char32_t glyph) {
  return glyph >= 0x2000 && !(glyph >= 0x2500 && glyph <= 0x25A0);
}

}  // namespace

bool TerminalPainter::Same(const WireCell& a, const WireCell& b) {
  if (a.Glyph != b.Glyph || a.Background != b.Background || a.Underline != b.Underline)
    return false;
  // An underline is drawn in the foreground, under a blank too.
  return (Blank(a.Glyph) && !a.Underline) || a.Foreground == b.Foreground;
}

bool TerminalPainter::SameRow(int wantedRow, int shownRow, int columns) const {
  const WireCell* w = &Wanted[static_cast<size_t>(wantedRow) * columns];
  const WireCell* h = &Shown[static_cast<size_t>(shownRow) * columns];
  for (int column = 0; column < columns; ++column) {
    if (!Same(w[column], h[column])) return false;
  }
  return true;
}

void TerminalPainter::ScrollMovedBand(int columns, int rows, int originRow, std::string& out) {
  // The rows that differ from what is shown.
  std::vector<bool> changed(static_cast<size_t>(rows));
  int changedRows = 0;
  for (int row = 0; row < rows; ++row) {
    changed[row] = !SameRow(row, row, columns);
    changedRows += changed[row];
  }
  if (changedRows < 2) return;
  // The run of rows that each show what another row showed, the same distance away, that holds
  // the most changed rows (shift > 0 moves the content up: a new row r is the old row r + shift).
  // Rows that did not change belong to the run too (block art has identical rows): the row a
  // move brings in at the run's edge is then the one that needs drawing.
  int bestShift = 0, bestFirst = 0, bestLast = -1, bestChanged = 0;
  for (int shift = 1 - rows; shift < rows; ++shift) {
    if (shift == 0) continue;
    int first = -1, last = -1, count = 0;
    for (int row = 0; row <= rows; ++row) {
      int from = row + shift;
      bool moved = row < rows && from >= 0 && from < rows && SameRow(row, from, columns);
      if (moved) {
        if (first < 0) first = row;
        last = row;
        count += changed[row];
      }
      if (!moved && first >= 0) {
        if (count > bestChanged) {
          bestShift = shift;
          bestFirst = first;
          bestLast = last;
          bestChanged = count;
        }
        first = last = -1;
        count = 0;
      }
    }
  }
  // A move pays when it saves at least two rows of cells.
  if (bestChanged < 2) return;
  int amount = bestShift > 0 ? bestShift : -bestShift;
  int top = bestShift > 0 ? bestFirst : bestFirst - amount;  // the region, picture rows
  int bottom = bestShift > 0 ? bestLast + amount : bestLast;
  if (originRow + top < 0 || originRow + bottom >= Rows || amount > 64) return;
  // The rows coming in are filled with the default colours, as is all outside the picture. The
  // moves are index and reverse index at the region's edge, which every VT100-like terminal
  // has (the Linux console lacks the scroll-up and scroll-down sequences).
  char buffer[64 + 2 * 64];
  size_t n = 0;
  auto put = [&](const char* text) {
    while (*text) buffer[n++] = *text++;
  };
  auto number = [&](int value) { n += FormatNumber(buffer + n, static_cast<unsigned>(value)); };
  put("\x1b[0m\x1b[");
  number(originRow + top + 1);
  buffer[n++] = ';';
  number(originRow + bottom + 1);
  put("r\x1b[");
  number(originRow + (bestShift > 0 ? bottom : top) + 1);
  put(";1H");
  const char* step = bestShift > 0 ? "\033D" : "\033M";  // index, reverse index
  for (int i = 0; i < amount; ++i) put(step);
  put("\x1b[r");  // the whole screen again (and the cursor at its home)
  out.append(buffer, n);
  ForegroundKnown = BackgroundKnown = false;
  UnderlineOn = 0;
  AtColumn = AtRow = -1;
  // The shadow moves as the terminal did.
  auto rowAt = [&](int row) { return Shown.begin() + static_cast<long>(row) * columns; };
  if (bestShift > 0) {
    std::move(rowAt(top + amount), rowAt(bottom + 1), rowAt(top));
    std::fill(rowAt(bottom + 1 - amount), rowAt(bottom + 1), WireCell{});
  } else {
    std::move_backward(rowAt(top), rowAt(bottom + 1 - amount), rowAt(bottom + 1));
    std::fill(rowAt(top), rowAt(top + amount), WireCell{});
  }
}

void TerminalPainter::Reset(int columns, int rows) {
  Columns = columns;
  Rows = rows;
  Shown.clear();
  PlacedColumn = PlacedRow = -1;
  AtColumn = AtRow = -1;
  ForegroundKnown = BackgroundKnown = false;
  UnderlineOn = -1;
  CursorVisible = -1;
}

void TerminalPainter::MoveTo(int column, int row, std::string& out) {
  if (column == AtColumn && row == AtRow) return;
  char buffer[32];
  size_t n = 0;
  buffer[n++] = '\x1b';
  buffer[n++] = '[';
  n += FormatNumber(buffer + n, static_cast<unsigned>(row + 1));
  buffer[n++] = ';';
  n += FormatNumber(buffer + n, static_cast<unsigned>(column + 1));
  buffer[n++] = 'H';
  out.append(buffer, n);
  AtColumn = column;
  AtRow = row;
}

void TerminalPainter::SetColours(const WireCell& cell, std::string& out) {
  bool background = !BackgroundKnown || Background != cell.Background;
  // A blank shows no foreground (unless underlined): it need not change for one.
  bool foreground =
      (!Blank(cell.Glyph) || cell.Underline) && (!ForegroundKnown || Foreground != cell.Foreground);
  bool underline = UnderlineOn != (cell.Underline ? 1 : 0);
  if (!background && !foreground && !underline) return;
  char buffer[64];
  size_t n = 0;
  buffer[n++] = '\x1b';
  buffer[n++] = '[';
  auto separate = [&]() {
    if (buffer[n - 1] != '[') buffer[n++] = ';';
  };
  if (foreground) n += FormatColourParameters(buffer + n, cell.Foreground, false);
  if (background) {
    separate();
    n += FormatColourParameters(buffer + n, cell.Background, true);
  }
  if (underline) {
    separate();
    if (!cell.Underline) buffer[n++] = '2';
    buffer[n++] = '4';
    UnderlineOn = cell.Underline ? 1 : 0;
  }
  buffer[n++] = 'm';
  out.append(buffer, n);
  if (foreground) {
    Foreground = cell.Foreground;
    ForegroundKnown = true;
  }
  if (background) {
    Background = cell.Background;
    BackgroundKnown = true;
  }
}

void TerminalPainter::Paint(const CellPicture& picture, int originColumn, int originRow,
                            std::string& out) {
  if (Shown.empty() || originColumn != PlacedColumn || originRow != PlacedRow ||
      picture.Columns != PlacedColumns || picture.Rows != PlacedRows) {
    out += "\x1b[0m\x1b[2J";
    ForegroundKnown = BackgroundKnown = false;
    UnderlineOn = 0;
    Shown.assign(static_cast<size_t>(picture.Columns) * picture.Rows, WireCell{});
    PlacedColumn = originColumn;
    PlacedRow = originRow;
    PlacedColumns = picture.Columns;
    PlacedRows = picture.Rows;
  }
  Wanted.resize(static_cast<size_t>(picture.Columns) * picture.Rows);
  for (int row = 0; row < picture.Rows; ++row) {
    for (int column = 0; column < picture.Columns; ++column) {
      const TerminalCell& cell = picture.At(column, row);
      WireCell& wire = Wanted[static_cast<size_t>(row) * picture.Columns + column];
      wire.Glyph = cell.Glyph;
      wire.Foreground = WireColour(cell.Foreground, Depth);
      wire.Background = WireColour(cell.Background, Depth);
      wire.Underline = cell.Underline;
    }
  }
  size_t before = out.size();
  // The region spans the terminal's width, so the picture must be all of the width it covers
  // that is not blank: it is, since nothing outside the picture is ever drawn.
  if (originColumn >= 0 && originColumn + picture.Columns <= Columns) {
    ScrollMovedBand(picture.Columns, picture.Rows, originRow, out);
  }
  bool changed = out.size() != before;
  if (changed) {
    if (CursorVisible != 0) out.insert(before, "\x1b[?25l");
    CursorVisible = 0;
  }
  for (int row = 0; row < picture.Rows; ++row) {
    int y = originRow + row;
    if (y < 0 || y >= Rows) continue;
    for (int column = 0; column < picture.Columns; ++column) {
      int x = originColumn + column;
      if (x < 0 || x >= Columns) continue;
      const WireCell& wire = Wanted[static_cast<size_t>(row) * picture.Columns + column];
      WireCell& shown = Shown[static_cast<size_t>(row) * picture.Columns + column];
      if (Same(shown, wire)) continue;
      if (!changed) {
        changed = true;
        // The cursor would be seen running over the cells.
        if (CursorVisible != 0) out += "\x1b[?25l";
        CursorVisible = 0;
      }
      MoveTo(x, y, out);
      SetColours(wire, out);
      char glyph[4];
      out.append(glyph, EncodeGlyph(glyph, wire.Glyph));
      shown = wire;
      // Autowrap is off: at the last column the cursor stays where it is.
      AtColumn = x + 1 < Columns && !UncertainWidth(wire.Glyph) ? x + 1 : -1;
    }
  }
  int cursorColumn = originColumn + picture.CursorColumn;
  int cursorRow = originRow + picture.CursorRow;
  bool cursor = picture.CursorShown && cursorColumn >= 0 && cursorColumn < Columns &&
                cursorRow >= 0 && cursorRow < Rows;
  if (cursor) {
    MoveTo(cursorColumn, cursorRow, out);
    if (CursorVisible != 1) out += "\x1b[?25h";
    CursorVisible = 1;
  } else if (CursorVisible != 0) {
    out += "\x1b[?25l";
    CursorVisible = 0;
  }
}
