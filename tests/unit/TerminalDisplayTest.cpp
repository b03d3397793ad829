// The terminal host's display: the cells it composes from the emulated screen, the colours it
// maps them to, the bytes it sends (only changed cells; never a control from the screen's own
// contents) and the final screen it leaves. The bytes are read back by a strict model terminal
// that knows only the sequences the host may send.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/terminal/TerminalCells.h"
#include "host/terminal/TerminalCodes.h"
#include "host/terminal/TerminalFinalScreen.h"
#include "host/terminal/TerminalPainter.h"
#include "platform/Cp437.h"
#include "platform/pc/ScreenText.h"
#include "tests/support/TestMachine.h"

namespace {

// A terminal that understands cursor positioning, SGR colours and underline, erase display, the
// cursor's visibility, the scroll region and index and reverse index (the lines they bring in take
// the current background), and fails on anything else: any other control or sequence in the host's
// output is a fault.
struct ModelTerminal {
  // Colours are kept as text so that the three kinds cannot be mixed up: "default", "170,85,0" for
  // a true colour and "#130" for a palette entry.
  struct Cell {
    char32_t Glyph = U' ';
    std::string Foreground = "default", Background = "default";
    bool Underline = false;
  };
  int Columns, Rows;
  std::vector<Cell> Cells;
  int Column = 0, Row = 0;
  int Top = 0, Bottom = -1;  // the scroll region; -1: the last row
  std::string Foreground = "default", Background = "default";
  bool Underline = false;
  bool CursorVisible = true;
  // GlyphsWritten counts blanks too. Scrolls counts every index and reverse index received,
  // including one that merely moves the cursor.
  int GlyphsWritten = 0, Scrolls = 0;
  // The cells written, as column and row, in the order in which they arrived.
  std::vector<std::pair<int, int>> Touched;
  // Faults are collected here and do not fail the test by themselves; a test has to compare this
  // with the empty string after feeding.
  std::string Error;

  ModelTerminal(int columns, int rows) : Columns(columns), Rows(rows), Cells(columns * rows) {}
  Cell& At(int column, int row) { return Cells[row * Columns + column]; }

  // The region's rows move one up (up) or down, the row coming in blank.
  void Scroll(bool up) {
    int bottom = Bottom < 0 ? Rows - 1 : Bottom;
    Cell blank;
    // A scroll sent while a colour is still set would leave that colour across the whole new row,
    // and the check of the cells beside the picture would see it.
    blank.Background = Background;
    if (up) {
      // From the top downwards, so that each row is copied before it is overwritten; the other
      // direction needs the reverse order.
      for (int r = Top; r < bottom; ++r) {
        for (int c = 0; c < Columns; ++c) At(c, r) = At(c, r + 1);
      }
      for (int c = 0; c < Columns; ++c) At(c, bottom) = blank;
    } else {
      for (int r = bottom; r > Top; --r) {
        for (int c = 0; c < Columns; ++c) At(c, r) = At(c, r - 1);
      }
      for (int c = 0; c < Columns; ++c) At(c, Top) = blank;
    }
  }

  // The index moves by hand because 38 and 48 take the numbers after them: 38;2;170;85;0 is one
  // colour of five numbers, 38;5;130 one of three. Read singly, the 5 in the latter would pass for
  // blink.
  void Sgr(const std::vector<int>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
      int v = p[i];
      if (v == 0) {
        Foreground = Background = "default";
        Underline = false;
      } else if (v == 4 || v == 24) {
        Underline = v == 4;
      } else if (v == 5) {
        // blink: the final screen only
      } else if ((v == 38 || v == 48) && i + 1 < p.size() && p[i + 1] == 2 && i + 4 < p.size()) {
        char rgb[32];
        std::snprintf(rgb, sizeof rgb, "%d,%d,%d", p[i + 2], p[i + 3], p[i + 4]);
        (v == 38 ? Foreground : Background) = rgb;
        // The loop adds the fifth step itself. A colour cut short fails the length tests and ends
        // up among the unknown codes.
        i += 4;
      } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
        (v == 38 ? Foreground : Background) = "#" + std::to_string(p[i + 2]);
        i += 2;
      } else {
        Error += "unknown SGR " + std::to_string(v) + "; ";
      }
    }
  }

  // Cursor, colours and region carry over from one call to the next, but a sequence has to be
  // complete within one call: a cut one is reported as a fault. After a fault in the byte stream
  // the rest is dropped, since its meaning can no longer be known.
  void Feed(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      uint8_t b = static_cast<uint8_t>(bytes[i]);
      if (b == 0x1B && i + 1 < bytes.size() && (bytes[i + 1] == 'D' || bytes[i + 1] == 'M')) {
        // Index at the region's bottom and reverse index at its top scroll it; elsewhere they
        // move the cursor.
        int bottom = Bottom < 0 ? Rows - 1 : Bottom;
        if (bytes[i + 1] == 'D') {
          if (Row == bottom)
            Scroll(true);
          else if (Row + 1 < Rows)
            ++Row;
        } else {
          if (Row == Top)
            Scroll(false);
          else if (Row > 0)
            --Row;
        }
        ++Scrolls;
        i += 2;
        continue;
      }
      if (b == 0x1B) {
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
          Error += "escape that is no CSI; ";
          return;
        }
        size_t j = i + 2;
        // The question mark of a private sequence is remembered, because 25h counts as cursor
        // visibility only with it.
        bool priv = j < bytes.size() && bytes[j] == '?';
        if (priv) ++j;
        std::vector<int> p;
        std::string number;
        while (j < bytes.size() &&
               (std::isdigit(static_cast<uint8_t>(bytes[j])) || bytes[j] == ';')) {
          if (bytes[j] == ';') {
            // An empty parameter counts as 0.
            p.push_back(number.empty() ? 0 : std::stoi(number));
            number.clear();
          } else {
            number += bytes[j];
          }
          ++j;
        }
        if (j >= bytes.size()) {
          Error += "unfinished sequence; ";
          return;
        }
        // The last parameter has no semicolon after it and is added here. The list therefore has
        // at least one entry: a bare "m" arrives as a single 0, a reset, and a bare "r" as a
        // single 0, the whole screen.
        p.push_back(number.empty() ? 0 : std::stoi(number));
        char final = bytes[j];
        if (priv && (final == 'h' || final == 'l') && p.size() == 1 && p[0] == 25) {
          CursorVisible = final == 'h';
        } else if (!priv && final == 'H' && p.size() == 2) {
          // The sequence counts from 1 with the row first: 3;6 puts the cursor at column 5, row 2.
          // Both numbers are required here, so the short forms are faults.
          Row = p[0] - 1;
          Column = p[1] - 1;
          if (Row < 0 || Row >= Rows || Column < 0 || Column >= Columns) Error += "CUP outside; ";
        } else if (!priv && final == 'm') {
          Sgr(p);
        } else if (!priv && final == 'r') {
          // The region (all of the screen without parameters); the cursor goes home.
          bool whole = p.size() == 1 && p[0] == 0;
          // 9;24 gives Top 8 and Bottom 23, the band of a 25-row picture with eight fixed rows
          // above and one below. A top without a bottom leaves Bottom at -1 and is reported as a
          // bad region.
          Top = whole ? 0 : p[0] - 1;
          Bottom = whole ? -1 : p.size() == 2 ? p[1] - 1 : -1;
          if (!whole && (Top < 0 || Bottom >= Rows || Top >= Bottom)) Error += "bad region; ";
          // Because of this the painter has to position the cursor again after each change of the
          // region.
          Row = Column = 0;
        } else if (!priv && final == 'J' && p.size() == 1 && p[0] == 2) {
          for (Cell& c : Cells) c = Cell{};
          // The cleared cells take the background in force, so an erase sent before the colours
          // are reset would tint the whole screen. The cursor stays where it is.
          for (Cell& c : Cells) c.Background = Background;
        } else {
          Error += std::string("unexpected sequence ending ") + final + "; ";
        }
        i = j + 1;
        continue;
      }
      // Carriage return and line feed are faults as well: the painter has to place its rows by
      // cursor positioning, and the final screen is fed in without its line ends.
      if (b < 0x20 || b == 0x7F) {
        Error += "control byte " + std::to_string(b) + "; ";
        return;
      }
      // A UTF-8 glyph; C1 controls and malformed UTF-8 are faults.
      char32_t cp = 0;
      // The first byte tells the length. 0x80 to 0xBF are continuation bytes and 0xC0 and 0xC1
      // could only begin overlong forms, so all of these give 0, a fault.
      size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
      if (n == 0 || i + n > bytes.size()) {
        Error += "malformed UTF-8; ";
        return;
      }
      // The mask keeps the payload of the first byte. For E2 96 88 it leaves 2; the next six bits
      // make 0x96 and the last six 0x2588, the full block.
      cp = n == 1 ? b : b & (0xFF >> (n + 1));
      for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (bytes[i + k] & 0x3F);
      if (cp >= 0x80 && cp <= 0x9F) Error += "C1 control; ";
      i += n;
      Cell& cell = At(Column, Row);
      cell.Glyph = cp;
      cell.Foreground = Foreground;
      cell.Background = Background;
      cell.Underline = Underline;
      Touched.push_back({Column, Row});
      ++GlyphsWritten;
      // The cursor stops in the last column and does not wrap. Output that relies on wrapping
      // overwrites that cell and shows up as a wrong picture.
      if (Column + 1 < Columns) ++Column;
    }
  }
};

// The same text that Sgr stores for a true colour, so the two compare as strings: 0xAA5500 becomes
// "170,85,0".
std::string Rgb(uint32_t rgb) {
  char s[32];
  std::snprintf(s, sizeof s, "%u,%u,%u", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  return s;
}

// Neighbouring cells differ in glyph and background, so a picture drawn one cell off does not
// match. No cell is blank, which makes every foreground count in ExpectShows.
CellPicture Checkerboard(int columns, int rows) {
  CellPicture p;
  p.Columns = columns;
  p.Rows = rows;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      TerminalCell cell;
      cell.Glyph = static_cast<char32_t>('A' + (r * columns + c) % 26);
      // The factor is at most 4, giving 0x4080C0, so no channel runs over into the next.
      cell.Foreground = 0x102030u * static_cast<uint32_t>(c % 5);
      cell.Background = (r + c) % 2 ? 0x0000AAu : 0x000000u;
      p.Cells.push_back(cell);
    }
  }
  return p;
}

// The model terminal shows the picture at the origin, glyph and colours, cell for cell.
void ExpectShows(ModelTerminal& t, const CellPicture& p, int x0, int y0) {
  EXPECT_EQ(t.Error, "");
  for (int r = 0; r < p.Rows; ++r) {
    for (int c = 0; c < p.Columns; ++c) {
      const TerminalCell& want = p.At(c, r);
      const ModelTerminal::Cell& got = t.At(x0 + c, y0 + r);
      // The first differing cell ends the comparison, which gives one message where a shifted
      // picture would give thousands. It ends this function alone; the calling test goes on.
      ASSERT_EQ(got.Glyph, want.Glyph) << c << "," << r;
      ASSERT_EQ(got.Background, Rgb(want.Background)) << c << "," << r;
      ASSERT_EQ(got.Underline, want.Underline) << c << "," << r;
      // A blank without underline shows nothing of its foreground, and the painter may leave any
      // colour there.
      if (want.Glyph != U' ' || want.Underline) {
        ASSERT_EQ(got.Foreground, Rgb(want.Foreground)) << c << "," << r;
      }
    }
  }
}

TEST(TerminalPainter, FirstPaintDrawsEverythingThenOnlyTheChangedCells) {
  TerminalPainter painter(ColourDepth::TrueColour);
  painter.Reset(90, 30);
  ModelTerminal terminal(90, 30);
  CellPicture picture = Checkerboard(80, 25);
  std::string out;
  painter.Paint(picture, 5, 2, out);
  terminal.Feed(out);
  ExpectShows(terminal, picture, 5, 2);
  // Each cell once and none outside the picture: the rest of the 90 by 30 terminal is not filled
  // with written blanks.
  EXPECT_EQ(terminal.GlyphsWritten, 80 * 25);

  // Nothing changed: nothing is sent.
  out.clear();
  painter.Paint(picture, 5, 2, out);
  EXPECT_EQ(out, "");

  // Three cells change: exactly those are written.
  picture.Cells[0].Glyph = U'\u2592';
  picture.Cells[41].Foreground = 0xFFFFFF;
  picture.Cells[80 * 25 - 1].Background = 0xAA5500;
  // The first paint has put 2000 entries here; without this they would stand before the three
  // expected ones.
  terminal.Touched.clear();
  out.clear();
  painter.Paint(picture, 5, 2, out);
  terminal.Feed(out);
  ExpectShows(terminal, picture, 5, 2);
  // Cell 41 is column 41 of row 0 and cell 1999 is column 79 of row 24; the origin 5,2 is added to
  // both. The comparison includes the order, row by row from the top.
  std::vector<std::pair<int, int>> expected = {{5, 2}, {5 + 41, 2}, {5 + 79, 2 + 24}};
  EXPECT_EQ(terminal.Touched, expected);
}

TEST(TerminalPainter, ABlankCellsForegroundChangeSendsNothing) {
  TerminalPainter painter(ColourDepth::TrueColour);
  painter.Reset(80, 25);
  CellPicture picture = Checkerboard(80, 25);
  // Blanked before the first paint, so that the second paint differs in nothing but the
  // foreground.
  picture.Cells[7].Glyph = U' ';
  std::string out;
  painter.Paint(picture, 0, 0, out);
  picture.Cells[7].Foreground = 0x123456;
  out.clear();
  painter.Paint(picture, 0, 0, out);
  EXPECT_EQ(out, "");
}

TEST(TerminalPainter, AMovedOrResizedPictureIsDrawnAnewOnACleanScreen) {
  TerminalPainter painter(ColourDepth::TrueColour);
  painter.Reset(100, 40);
  ModelTerminal terminal(100, 40);
  std::string out;
  CellPicture text = Checkerboard(80, 25);
  painter.Paint(text, 10, 7, out);
  CellPicture graphics = Checkerboard(66, 40);
  out.clear();
  painter.Paint(graphics, 17, 0, out);
  terminal.Feed(out);
  ExpectShows(terminal, graphics, 17, 0);
  // Outside the new picture the old one is gone.
  EXPECT_EQ(terminal.At(12, 10).Glyph, U' ');
  EXPECT_EQ(terminal.At(12, 10).Background, "default");
  // After a reset (a resize) everything is sent again.
  painter.Reset(100, 40);
  out.clear();
  painter.Paint(graphics, 17, 0, out);
  // A new model knows nothing of the earlier output, so the bytes sent after the reset have to
  // hold the complete picture by themselves.
  ModelTerminal fresh(100, 40);
  fresh.Feed(out);
  ExpectShows(fresh, graphics, 17, 0);
}

// A picture of rows, each of its own glyph and colours: row r shows line first + r, except the
// rows kept fixed above and below the band; a line is drawn as `repeat` identical rows (block
// art's tall blocks), the line number divided by it.
CellPicture Lines(int columns, int rows, int fixedTop, int fixedBottom, int first, int repeat = 1) {
  CellPicture p;
  p.Columns = columns;
  p.Rows = rows;
  for (int r = 0; r < rows; ++r) {
    int line = r < fixedTop || r >= rows - fixedBottom ? 1000 + r : (first + r) / repeat;
    for (int c = 0; c < columns; ++c) {
      TerminalCell cell;
      // Eight letters, then blanks: most of a row shows its background alone, and those cells must
      // be right after a scroll too.
      cell.Glyph = c < 8 ? static_cast<char32_t>('a' + (line + c) % 26) : U' ';
      // At most 79 times the step, so the largest channel is 237 and none overflows.
      cell.Foreground = 0x010203u * static_cast<uint32_t>(line % 80);
      cell.Background = static_cast<uint32_t>(line % 7) * 0x202020u;
      p.Cells.push_back(cell);
    }
  }
  return p;
}

TEST(TerminalPainter, AScrolledBandIsMovedByTheTerminalAndOnlyTheNewRowsAreDrawn) {
  struct Case {
    const char* Name;
    int Columns, Rows, FixedTop, FixedBottom, From, To;  // the band shows line From, then To
    int TerminalColumns, TerminalRows, X, Y;
    int Repeat = 1;  // identical rows in a run
  };
  // The rows with Repeat are the hard ones. When pairs of identical rows move up by one, every
  // other row looks as it did before, and the painter still has to recognise the move and not draw
  // the changed rows.
  const Case cases[] = {
      {"one line up, the viewer's window", 80, 25, 8, 1, 0, 1, 80, 25, 0, 0},
      {"one line down", 80, 25, 8, 1, 5, 4, 80, 25, 0, 0},
      {"three lines up", 80, 25, 8, 1, 0, 3, 80, 25, 0, 0},
      {"the whole picture up", 80, 25, 0, 0, 0, 1, 80, 25, 0, 0},
      {"in a larger terminal", 80, 25, 3, 2, 10, 8, 100, 40, 10, 7},
      {"one line up over pairs of identical rows", 80, 25, 8, 1, 0, 1, 80, 25, 0, 0, 2},
      {"one line down over runs of three identical rows", 80, 25, 0, 0, 6, 5, 80, 25, 0, 0, 3},
      {"two lines up over runs of four identical rows", 80, 25, 4, 1, 0, 2, 80, 25, 0, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TerminalPainter painter(ColourDepth::TrueColour);
    painter.Reset(c.TerminalColumns, c.TerminalRows);
    ModelTerminal terminal(c.TerminalColumns, c.TerminalRows);
    std::string out;
    CellPicture before = Lines(c.Columns, c.Rows, c.FixedTop, c.FixedBottom, c.From, c.Repeat);
    painter.Paint(before, c.X, c.Y, out);
    terminal.Feed(out);
    CellPicture after = Lines(c.Columns, c.Rows, c.FixedTop, c.FixedBottom, c.To, c.Repeat);
    out.clear();
    // The first paint wrote the whole picture and is not to be counted. Scrolls is not cleared, so
    // the first paint must not have scrolled either.
    terminal.GlyphsWritten = 0;
    painter.Paint(after, c.X, c.Y, out);
    terminal.Feed(out);
    ExpectShows(terminal, after, c.X, c.Y);
    int moved = c.To > c.From ? c.To - c.From : c.From - c.To;
    // One index or reverse index moves the band by one row, so three lines take three of them.
    EXPECT_EQ(terminal.Scrolls, moved);
    // Only the rows brought in are drawn, glyphs and blanks.
    EXPECT_EQ(terminal.GlyphsWritten, moved * c.Columns);
    // Outside the picture nothing shows.
    for (int y = 0; y < c.TerminalRows; ++y) {
      // The scroll region limits rows, not columns, so what stands left and right of the picture
      // moves along with it. It has to be empty before and after.
      for (int x = 0; x < c.TerminalColumns; ++x) {
        if (x >= c.X && x < c.X + c.Columns && y >= c.Y && y < c.Y + c.Rows) continue;
        ASSERT_EQ(terminal.At(x, y).Glyph, U' ') << x << "," << y;
        ASSERT_EQ(terminal.At(x, y).Background, "default") << x << "," << y;
      }
    }
  }
}

TEST(TerminalPainter, RowsThatDidNotMoveAreNotScrolled) {
  TerminalPainter painter(ColourDepth::TrueColour);
  painter.Reset(80, 25);
  ModelTerminal terminal(80, 25);
  std::string out;
  CellPicture picture = Checkerboard(80, 25);
  painter.Paint(picture, 0, 0, out);
  terminal.Feed(out);
  // One row changed only: drawn in place, no region.
  for (int c = 0; c < 80; ++c) picture.Cells[static_cast<size_t>(12 * 80 + c)].Glyph = U'x';
  out.clear();
  painter.Paint(picture, 0, 0, out);
  terminal.Feed(out);
  ExpectShows(terminal, picture, 0, 0);
  // Scrolling and then repairing the rows would end in the same picture, so the count is needed to
  // tell the two apart.
  EXPECT_EQ(terminal.Scrolls, 0);
}

TEST(TerminalPainter, TheCursorIsShownAtItsCellOrHidden) {
  TerminalPainter painter(ColourDepth::TrueColour);
  painter.Reset(80, 25);
  ModelTerminal terminal(80, 25);
  CellPicture picture = Checkerboard(80, 25);
  picture.CursorShown = true;
  picture.CursorColumn = 29;
  picture.CursorRow = 11;
  std::string out;
  painter.Paint(picture, 0, 0, out);
  terminal.Feed(out);
  EXPECT_TRUE(terminal.CursorVisible);
  // The model's position is wherever the output left the cursor, so the painter has to place it
  // after the last cell it draws.
  EXPECT_EQ(terminal.Column, 29);
  EXPECT_EQ(terminal.Row, 11);
  // No cell changes here: the cursor's state alone has to cause output.
  picture.CursorShown = false;
  out.clear();
  painter.Paint(picture, 0, 0, out);
  terminal.Feed(out);
  EXPECT_FALSE(terminal.CursorVisible);
  EXPECT_EQ(terminal.Error, "");
}

TEST(TerminalPainter, In256ColoursTheNearestPaletteEntryIsSent) {
  TerminalPainter painter(ColourDepth::Palette256);
  painter.Reset(80, 25);
  ModelTerminal terminal(80, 25);
  CellPicture picture = Checkerboard(80, 25);
  picture.Cells[0].Foreground = 0xAA5500;  // brown
  std::string out;
  painter.Paint(picture, 0, 0, out);
  terminal.Feed(out);
  EXPECT_EQ(terminal.Error, "");
  EXPECT_EQ(terminal.At(0, 0).Foreground, "#" + std::to_string(Xterm256Index(0xAA5500)));
  // Cell 1 is an odd square of the checkerboard and so has the blue background.
  EXPECT_EQ(terminal.At(1, 0).Background, "#" + std::to_string(Xterm256Index(0x0000AA)));
  EXPECT_EQ(out.find("38;2;"), std::string::npos);
}

TEST(TerminalColours, Xterm256IndexIsTheNearestOfTheCubeAndGreys) {
  // The fixed part of the palette: 16 to 231 are a cube of six levels per channel, 232 to 255
  // greys from 8 to 238 in steps of 10. Entry 231 is cube number 215, which is 5, 5, 5 in base six
  // and therefore white.
  auto entry = [](int index, int& r, int& g, int& b) {
    static const int kLevels[6] = {0, 95, 135, 175, 215, 255};
    if (index >= 232) {
      r = g = b = 8 + 10 * (index - 232);
    } else {
      int i = index - 16;
      r = kLevels[i / 36];
      g = kLevels[(i / 6) % 6];
      b = kLevels[i % 6];
    }
  };
  auto distance = [&](int index, int r, int g, int b) {
    int er, eg, eb;
    entry(index, er, eg, eb);
    return (r - er) * (r - er) + (g - eg) * (g - eg) + (b - eb) * (b - eb);
  };
  // Steps of 5, 7 and 3 try about 165,000 colours in place of 16.7 million, each against all 240
  // entries.
  for (int r = 0; r < 256; r += 5) {
    for (int g = 0; g < 256; g += 7) {
      for (int b = 0; b < 256; b += 3) {
        int best = 1 << 30;
        for (int i = 16; i < 256; ++i) best = std::min(best, distance(i, r, g, b));
        uint32_t rgb = static_cast<uint32_t>((r << 16) | (g << 8) | b);
        int chosen = Xterm256Index(rgb);
        // Entries 0 to 15 have no colours fixed across terminals, so they must not be chosen.
        ASSERT_GE(chosen, 16);
        // Distances are compared and not indexes because two entries can be equally near: 0x040404
        // is as far from entry 16, black, as from entry 232, the grey of 8.
        ASSERT_EQ(distance(chosen, r, g, b), best) << r << "," << g << "," << b;
      }
    }
  }
  EXPECT_EQ(Xterm256Index(0x000000), 16);
  EXPECT_EQ(Xterm256Index(0xFFFFFF), 231);
}

TEST(TerminalColours, TrueColourOnlyWhereTheTerminalSaysSo) {
  struct {
    // A null pointer stands for a variable that is not set.
    const char* Colorterm;
    const char* Term;
    ColourDepth Depth;
  } cases[] = {
      {"truecolor", "xterm-256color", ColourDepth::TrueColour},
      {"24bit", "screen", ColourDepth::TrueColour},
      {"TrueColor", nullptr, ColourDepth::TrueColour},
      {nullptr, "xterm-direct", ColourDepth::TrueColour},
      {nullptr, "xterm-256color", ColourDepth::Palette256},
      {"", "linux", ColourDepth::Palette256},
      {"yes", "tmux-256color", ColourDepth::Palette256},
      {nullptr, nullptr, ColourDepth::Palette256},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseColourDepth(c.Colorterm, c.Term), c.Depth)
        << (c.Colorterm ? c.Colorterm : "(none)") << " " << (c.Term ? c.Term : "(none)");
  }
}

TEST(TerminalColours, NoGlyphIsAControl) {
  // Samples of both control ranges and DEL, then a surrogate and a number past the last code
  // point, neither of which has a valid UTF-8 form. Each becomes a single question mark, so a cell
  // still takes one column.
  for (char32_t cp : {U'\0', U'\x07', U'\x1b', U'\x1f', U'\x7f', U'\x80', U'\x9b', U'\x9f',
                      char32_t{0xD800}, char32_t{0x110000}}) {
    char out[4];
    ASSERT_EQ(EncodeGlyph(out, cp), 1u);
    EXPECT_EQ(out[0], '?');
  }
  char out[4];
  ASSERT_EQ(EncodeGlyph(out, U'\u2588'), 3u);
  EXPECT_EQ(std::string(out, 3), "\xe2\x96\x88");
}

class TerminalScreenTest : public ::testing::Test {
 protected:
  // A new machine for each test, so registers and text memory changed by one do not show in the
  // next.
  void SetUp() override { StartTestMachine(); }
};

TEST_F(TerminalScreenTest, TextColoursGoThroughThePaletteRegistersAndTheDac) {
  // Attribute 1Eh is foreground 14 on background 1.
  FillScreen('x', 0x1E);
  CellPicture picture;
  ComposeTextScreen(picture, TheTestHost.Now);
  ASSERT_EQ(picture.Columns, 80);
  ASSERT_EQ(picture.Rows, 25);
  EXPECT_EQ(picture.At(3, 3).Glyph, U'x');
  EXPECT_EQ(picture.At(3, 3).Foreground, 0xFFFF55u);  // yellow
  EXPECT_EQ(picture.At(3, 3).Background, 0x0000AAu);  // blue
  // A fade step: the Dac entry behind colour 14 (palette register 3Eh) halves.
  Pc.Vga.Dac[0x3E][0] = 31;
  Pc.Vga.Dac[0x3E][1] = 31;
  Pc.Vga.Dac[0x3E][2] = 10;
  ComposeTextScreen(picture, TheTestHost.Now);
  // The Dac's levels run from 0 to 63 and are spread over 0 to 255: 31 becomes 125 and 10 becomes
  // 40.
  EXPECT_EQ(picture.At(3, 3).Foreground, (125u << 16) | (125u << 8) | 40u);
  // Another palette register for colour 1: the background follows it.
  Pc.Vga.PaletteRegisters[1] = 0x04;
  // The attribute still says 1, but register 1 now leads to Dac entry 4, which is red.
  ComposeTextScreen(picture, TheTestHost.Now);
  EXPECT_EQ(picture.At(3, 3).Background, 0xAA0000u);
}

TEST_F(TerminalScreenTest, BlinkingCellsHideTheirGlyphEvery16Frames) {
  FillScreen(' ', 0x07);
  Pc.TextMemory[0] = 'B';
  // 8Fh is the blink bit with bright white on black.
  Pc.TextMemory[1] = 0x8F;
  CellPicture picture;
  ComposeTextScreen(picture, FrameStartMicros(3));
  EXPECT_TRUE(picture.Blinks);
  EXPECT_EQ(picture.At(0, 0).Glyph, U'B');
  // Frames 0 to 15 show the glyph, 16 to 31 hide it, and 32 begins again. The hidden cell becomes
  // a blank and keeps its background.
  ComposeTextScreen(picture, FrameStartMicros(16));
  EXPECT_EQ(picture.At(0, 0).Glyph, U' ');
  EXPECT_EQ(picture.At(0, 0).Background, 0x000000u);
  ComposeTextScreen(picture, FrameStartMicros(32));
  EXPECT_EQ(picture.At(0, 0).Glyph, U'B');
  // Without a blinking glyph nothing changes with the phase.
  Pc.TextMemory[1] = 0x0F;
  ComposeTextScreen(picture, FrameStartMicros(16));
  EXPECT_FALSE(picture.Blinks);
}

TEST_F(TerminalScreenTest, TheCursorIsWhereTheCrtControllerSaysAndHiddenWhenItSaysSo) {
  // The cursor's address is split over two registers: 11 * 80 + 29 is 909, or 38Dh, so 3 goes into
  // the high one and 8Dh into the low one.
  Pc.Vga.Crtc[0x0E] = (11 * 80 + 29) >> 8;
  Pc.Vga.Crtc[0x0F] = (11 * 80 + 29) & 0xFF;
  Pc.Vga.Crtc[0x0A] = 0x0D;
  CellPicture picture;
  ComposeTextScreen(picture, TheTestHost.Now);
  EXPECT_TRUE(picture.CursorShown);
  EXPECT_EQ(picture.CursorColumn, 29);
  EXPECT_EQ(picture.CursorRow, 11);
  // The same start line, 0Dh, with bit 5 set, which switches the cursor off.
  Pc.Vga.Crtc[0x0A] = 0x2D;
  ComposeTextScreen(picture, TheTestHost.Now);
  EXPECT_FALSE(picture.CursorShown);
}

// Every byte an art file can put on the screen, and escape sequences spelt out in the cells:
// what reaches the terminal is only the host's own sequences and the glyphs of code page 437.
TEST_F(TerminalScreenTest, ScreenContentsNeverReachTheTerminalAsControls) {
  // A title string, a device control string, a one-byte CSI with a colour, an erase and a full
  // reset. The literal is split after \x9b and the last \x1b because a hex escape takes every hex
  // digit that follows it, and both 3 and c are such digits.
  const std::string hostile =
      "\x1b]2;PWNED\x07\x1bP+q544e\x1b\\\x9b"
      "31m\x1b[2J\x1b"
      "c";
  // The first 256 cells hold each byte value once, the others the hostile string over and over.
  for (int i = 0; i < 80 * 25; ++i) {
    uint8_t ch = i < 256 ? static_cast<uint8_t>(i)
                         : static_cast<uint8_t>(hostile[static_cast<size_t>(i) % hostile.size()]);
    Pc.TextMemory[i * 2] = ch;
    // As 7 is odd, the low byte of i * 7 goes through all 256 attributes, those with the blink bit
    // too.
    Pc.TextMemory[i * 2 + 1] = static_cast<uint8_t>(i * 7);
  }
  for (ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Palette256}) {
    TerminalPainter painter(depth);
    painter.Reset(80, 25);
    CellPicture picture;
    // Frame 0 is in the phase that shows blinking glyphs; in the other one they would be blanks
    // and not match the characters below.
    ComposeTextScreen(picture, FrameStartMicros(0));
    std::string out;
    painter.Paint(picture, 0, 0, out);
    ModelTerminal terminal(80, 25);
    terminal.Feed(out);
    EXPECT_EQ(terminal.Error, "");
    for (int i = 0; i < 80 * 25; ++i) {
      // Even a byte such as 1Bh has a picture in code page 437, and that picture is what must
      // arrive.
      char32_t want = Cp437ToUnicode(Pc.TextMemory[i * 2]);
      ASSERT_EQ(terminal.Cells[i].Glyph, want) << i;
    }
  }
}

std::string FinalScreenThroughAFile(ColourDepth depth) {
  FILE* file = std::tmpfile();
  LeaveFinalScreen(fileno(file), depth);
  // Writing through the descriptor has moved the file's position to the end, so reading has to go
  // back to the start.
  std::rewind(file);
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

TEST_F(TerminalScreenTest, TheFinalScreenIsTheOneEveryHostLeaves) {
  FillScreen(' ', 0x07);
  // The second line spells out a title sequence in cells; its ESC and BEL must come out as glyphs.
  // The third line is empty, so it must not appear at all.
  const char* lines[] = {"Ansi/VGA by someone", "\x1b]0;title\x07 and \xdb\xb1", ""};
  uint8_t attrs[] = {0x07, 0x9E, 0x07};
  for (int r = 0; r < 3; ++r) {
    for (size_t c = 0; c < std::strlen(lines[r]); ++c) {
      Pc.TextMemory[(r * 80 + c) * 2] = static_cast<uint8_t>(lines[r][c]);
      Pc.TextMemory[(r * 80 + c) * 2 + 1] = attrs[r];
    }
  }
  Pc.TextMemory[(1 * 80 + 60) * 2 + 1] = 0x40;  // a trailing red blank: its background shows
  std::string text = FinalScreenThroughAFile(ColourDepth::TrueColour);
  std::string lf;
  // Drops the carriage return of each CR LF pair and nothing else; one standing alone would stay
  // and make the comparison fail.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") != 0) lf += text[i];
  }
  EXPECT_EQ(lf, FinalScreenText(true));
  // Read strictly, line by line.
  ModelTerminal terminal(80, 25);
  size_t start = 0;
  int row = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    // Each line has to end in CR LF, the last one too.
    ASSERT_NE(end, std::string::npos);
    // The model takes no line ends, so the test moves it to the next row itself. Its colours carry
    // over, as they would on a real terminal.
    terminal.Row = row++;
    terminal.Column = 0;
    terminal.Feed(text.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(terminal.Error, "");
  EXPECT_EQ(row, 2);  // up to the last row with a character
  EXPECT_EQ(terminal.At(0, 1).Glyph, Cp437ToUnicode(0x1B));
  // The nine characters from ESC to the e of "title" come first, so BEL stands in column 9.
  EXPECT_EQ(terminal.At(9, 1).Glyph, Cp437ToUnicode(0x07));
  EXPECT_EQ(terminal.At(60, 1).Background, "170,0,0");
  // In 256 colours, palette entries only.
  std::string palette = FinalScreenThroughAFile(ColourDepth::Palette256);
  EXPECT_EQ(palette.find("38;2;"), std::string::npos);
  EXPECT_NE(palette.find("38;5;"), std::string::npos);
}

// Mode 7 on every monochrome display: the greys of the monochrome Dac (1 to 7 normal, 8 black,
// 9 to 15 bright) and the underline (SGR 4) on the cells of foreground 1 over background 0, a
// blank's too; a blinking underline goes with the blink phase. The colour text modes underline
// nothing.
TEST_F(TerminalScreenTest, ModeSevenShowsTheMonochromeGreysAndUnderlinesForegroundOne) {
  struct Cell {
    uint8_t Glyph, Attribute;
  };
  const Cell cells[] = {{'a', 0x07}, {'b', 0x0F}, {'c', 0x01}, {'d', 0x09}, {'e', 0x81},
                        {' ', 0x01}, {'f', 0x11}, {'g', 0x70}, {'h', 0x71}, {'i', 0x08},
                        {'j', 0x89}, {'k', 0x79}, {' ', 0x09}, {'l', 0x0F}};
  auto grey = [](int c) -> uint32_t {
    return c == 0 || c == 8 ? 0 : c < 8 ? 0xAAAAAAu : 0xFFFFFFu;
  };
  for (const char* display : {"vga-mono", "ega-mono", "mda", "hercules", "vga"}) {
    SCOPED_TRACE(display);
    StartTestMachine(ProfileOf(std::string("display=") + display));
    // The colour display goes through the same cells as the counterexample: nothing may be
    // underlined there.
    const bool mono = std::string(display) != "vga";
    FillScreen(' ', 0x07);
    for (size_t i = 0; i < std::size(cells); ++i) {
      // The cells go into row 1, from column 0.
      Pc.TextMemory[(80 + i) * 2] = cells[i].Glyph;
      Pc.TextMemory[(80 + i) * 2 + 1] = cells[i].Attribute;
    }
    // Frame 3 shows blinking glyphs, frame 16 hides them.
    for (int frame : {3, 16}) {
      SCOPED_TRACE(frame);
      CellPicture picture;
      ComposeTextScreen(picture, FrameStartMicros(frame));
      for (size_t i = 0; i < std::size(cells); ++i) {
        const uint8_t a = cells[i].Attribute;
        SCOPED_TRACE(static_cast<int>(a));
        const TerminalCell& cell = picture.At(static_cast<int>(i), 1);
        const bool hidden = (a & 0x80) && frame == 16;
        // The mask 77h drops the bright and blink bits, so 01h, 09h, 81h and 89h are underlined,
        // while 11h, 71h and 79h are not, having another background. A glyph hidden by its blink
        // phase loses the underline with it.
        EXPECT_EQ(cell.Underline, mono && (a & 0x77) == 0x01 && !hidden);
        if (mono) {
          EXPECT_EQ(cell.Foreground, grey(a & 15));
          EXPECT_EQ(cell.Background, grey((a >> 4) & 7));
        }
      }
      // What the terminal shows after a first paint and after a paint of the changes.
      for (ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Palette256}) {
        TerminalPainter painter(depth);
        painter.Reset(80, 25);
        CellPicture before;
        // The screen in the opposite phase comes first, so the second paint has to send the blink
        // change, with underlines appearing for frame 3 and disappearing for frame 16.
        ComposeTextScreen(before, FrameStartMicros(frame == 3 ? 16 : 3));
        std::string out;
        painter.Paint(before, 0, 0, out);
        ModelTerminal terminal(80, 25);
        terminal.Feed(out);
        out.clear();
        painter.Paint(picture, 0, 0, out);
        terminal.Feed(out);
        EXPECT_EQ(terminal.Error, "");
        for (int c = 0; c < 80; ++c) {
          ASSERT_EQ(terminal.At(c, 1).Underline, picture.At(c, 1).Underline) << c;
          ASSERT_EQ(terminal.At(c, 1).Glyph, picture.At(c, 1).Glyph) << c;
          if (depth == ColourDepth::TrueColour && picture.At(c, 1).Underline) {
            ASSERT_EQ(terminal.At(c, 1).Foreground, Rgb(picture.At(c, 1).Foreground)) << c;
          }
        }
        if (depth == ColourDepth::TrueColour) ExpectShows(terminal, picture, 0, 0);
      }
    }
    // The final screen underlines the same cells.
    std::string final = FinalScreenText(true);
    // The 4 is looked for as the last number of a sequence or followed by the 5 of a blinking
    // cell. The colour display must have neither.
    EXPECT_EQ(final.find(";4m") != std::string::npos || final.find(";4;5m") != std::string::npos,
              mono);
    ModelTerminal terminal(80, 25);
    terminal.Row = 1;
    // Cuts out the second line, between the first and the second line feed, as the model would
    // reject the line feeds themselves.
    terminal.Feed(final.substr(final.find('\n') + 1,
                               final.find('\n', final.find('\n') + 1) - final.find('\n') - 1));
    EXPECT_EQ(terminal.Error, "");
    for (size_t i = 0; i < std::size(cells); ++i) {
      const uint8_t a = cells[i].Attribute;
      // Here the blink phase plays no part: the final screen leaves blinking to the terminal, so
      // 81h and 89h are underlined as well.
      EXPECT_EQ(terminal.At(static_cast<int>(i), 1).Underline, mono && (a & 0x77) == 0x01) << i;
    }
  }
}

// A cell that changes only its underline, or an underlined blank that changes only its
// foreground, is sent again; the underline is switched off for the cells after it.
TEST(TerminalPainter, UnderlineChangesAreSentAndEndWhereTheyEnd) {
  TerminalPainter painter(ColourDepth::TrueColour);
  painter.Reset(80, 25);
  ModelTerminal terminal(80, 25);
  CellPicture picture = Checkerboard(80, 25);
  std::string out;
  painter.Paint(picture, 0, 0, out);
  terminal.Feed(out);
  // Cell 5 changes in its underline alone; cell 6 becomes a blank whose only visible mark is the
  // line.
  picture.Cells[5].Underline = true;
  picture.Cells[6].Glyph = U' ';
  picture.Cells[6].Underline = true;
  out.clear();
  painter.Paint(picture, 0, 0, out);
  terminal.Feed(out);
  ExpectShows(terminal, picture, 0, 0);
  EXPECT_FALSE(terminal.At(7, 0).Underline);
  // The foreground is the colour of the line, so this blank has to be sent again, unlike one
  // without underline.
  picture.Cells[6].Foreground = 0x123456;
  terminal.Touched.clear();
  out.clear();
  painter.Paint(picture, 0, 0, out);
  terminal.Feed(out);
  ExpectShows(terminal, picture, 0, 0);
  EXPECT_EQ(terminal.Touched, (std::vector<std::pair<int, int>>{{6, 0}}));
  picture.Cells[5].Underline = false;
  out.clear();
  painter.Paint(picture, 0, 0, out);
  terminal.Feed(out);
  ExpectShows(terminal, picture, 0, 0);
}

TEST(TerminalGraphics, HalfBlocksTwoPixelsToACellAt4To3) {
  Frame frame;
  frame.Width = 320;
  frame.Height = 200;
  frame.Pixels.assign(320 * 200, 0);
  // Alternate rows of the scaled picture: red over blue.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x)
      frame.Pixels[y * 320 + x] = (y * 50 / 200) % 2 ? 0x0000FF : 0xFF0000;
  }
  CellPicture picture;
  // The last argument is the height of a cell in units of its width.
  ComposeGraphicsScreen(picture, frame, 80, 25, 2.0);
  EXPECT_EQ(picture.Rows, 25);
  // 25 rows are 50 cell widths high; 4:3 of that is 66.7, rounded to 67.
  EXPECT_EQ(picture.Columns, 67);  // 4:3 of 25 rows of cells twice as high as wide
  EXPECT_FALSE(picture.CursorShown);
  // The upper half block draws the upper pixel in the foreground and leaves the lower one to the
  // background.
  EXPECT_EQ(picture.At(10, 3).Glyph, U'\u2580');
  EXPECT_EQ(picture.At(10, 3).Foreground, 0xFF0000u);
  EXPECT_EQ(picture.At(10, 3).Background, 0x0000FFu);
  // Narrow terminals: the width decides.
  ComposeGraphicsScreen(picture, frame, 40, 50, 2.0);
  EXPECT_EQ(picture.Columns, 40);
  // 40 columns at 4:3 are 30 cell widths high, which is 15 rows.
  EXPECT_EQ(picture.Rows, 15);
  // Square cells: twice the columns per row.
  ComposeGraphicsScreen(picture, frame, 200, 30, 1.0);
  // 30 rows of square cells are 30 widths high, and 4:3 of that is 40.
  EXPECT_EQ(picture.Columns, 40);
  EXPECT_EQ(picture.Rows, 30);
}

TEST(TerminalGraphics, ScalingDownAveragesAndEqualHalvesAreABlank) {
  Frame frame;
  frame.Width = 640;
  frame.Height = 480;
  frame.Pixels.resize(640 * 480);
  // The width is even, so this makes columns of alternating black and white. A cell covers more
  // than nine of them, and picking single pixels would give black or white where averaging gives a
  // middle grey.
  for (int i = 0; i < 640 * 480; ++i) frame.Pixels[i] = (i % 2) ? 0xFFFFFF : 0x000000;
  CellPicture picture;
  ComposeGraphicsScreen(picture, frame, 80, 25, 2.0);
  const TerminalCell& cell = picture.At(30, 12);
  // Both halves average to the same grey, so the background alone can show the cell.
  EXPECT_EQ(cell.Glyph, U' ');
  uint32_t grey = cell.Background & 0xFF;
  EXPECT_NEAR(static_cast<int>(grey), 127, 2);
  // The same value in all three channels: averaging must not tint the grey.
  EXPECT_EQ(cell.Background, grey * 0x010101u);
}

}  // namespace
