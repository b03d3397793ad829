// Painting pictures into the terminal by difference.
#include "host/terminal/TerminalPainter.h"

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
  if (a.Glyph != b.Glyph || a.Background != b.Background) return false;
  return Blank(a.Glyph) || a.Foreground == b.Foreground;
}

void TerminalPainter::Reset(int columns, int rows) {
  Columns = columns;
  Rows = rows;
  Shown.clear();
  PlacedColumn = PlacedRow = -1;
  AtColumn = AtRow = -1;
  ForegroundKnown = BackgroundKnown = false;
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
  // A blank shows no foreground: it need not change for one.
  bool foreground = !Blank(cell.Glyph) && (!ForegroundKnown || Foreground != cell.Foreground);
  if (!background && !foreground) return;
  char buffer[48];
  size_t n = 0;
  buffer[n++] = '\x1b';
  buffer[n++] = '[';
  if (foreground) n += FormatColourParameters(buffer + n, cell.Foreground, false);
  if (foreground && background) buffer[n++] = ';';
  if (background) n += FormatColourParameters(buffer + n, cell.Background, true);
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
    Shown.assign(static_cast<size_t>(picture.Columns) * picture.Rows, WireCell{});
    PlacedColumn = originColumn;
    PlacedRow = originRow;
    PlacedColumns = picture.Columns;
    PlacedRows = picture.Rows;
  }
  bool changed = false;
  for (int row = 0; row < picture.Rows; ++row) {
    int y = originRow + row;
    if (y < 0 || y >= Rows) continue;
    for (int column = 0; column < picture.Columns; ++column) {
      int x = originColumn + column;
      if (x < 0 || x >= Columns) continue;
      const TerminalCell& cell = picture.At(column, row);
      WireCell wire;
      wire.Glyph = cell.Glyph;
      wire.Foreground = WireColour(cell.Foreground, Depth);
      wire.Background = WireColour(cell.Background, Depth);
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
