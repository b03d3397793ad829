// The reflow on hand-made canvases, one per rule: each line is drawn by the viewer's own escape
// interpreter in the viewer's window, as the viewer draws it, and must show the canvas cell for
// cell (lost cells aside, each named with its reason); some encodings are checked to the byte
// to show the shortest forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "console/AnsiInterpreter.h"
#include "console/AnsiOutput.h"
#include "console/ScreenCells.h"
#include "console/TextConsole.h"
#include "tests/support/TestMachine.h"
#include "tools/collection/CellLook.h"
#include "tools/collection/Reflow.h"

namespace {

// A canvas of width 80 from rows of text in one attribute each; cells can be set after.
ArtCanvas MakeCanvas(const std::vector<std::string>& rows, uint8_t attribute = 0x07) {
  ArtCanvas c;
  c.Width = 80;
  c.Height = static_cast<int>(rows.size());
  c.Cells.assign(static_cast<size_t>(c.Width) * c.Height, ArtCell{});
  for (int y = 0; y < c.Height; ++y) {
    for (int x = 0; x < 80 && x < static_cast<int>(rows[y].size()); ++x) {
      c.At(x, y) = {static_cast<uint8_t>(rows[y][x]), attribute};
    }
  }
  return c;
}

// Lines first..last (0-based) drawn as the viewer draws its window: cleared in the attribute in
// force, each line through the interpreter, CR LF between them.
void DrawInWindow(const std::vector<std::string>& lines, int first, int last, uint8_t attribute) {
  Console.TextAttribute = attribute;
  SetTextWindow(1, 9, 80, 24);
  ClearWindow();
  for (int i = first; i <= last; ++i) {
    AnsiWrite(lines[i]);
    if (i != last) AnsiWrite("\r\n");
  }
}

// Every cell of canvas rows first..last against window rows 9 on; lost cells are skipped and
// counted.
void ExpectShown(const ArtCanvas& canvas, const std::vector<ReflowedRow>& rows, int first,
                 int last) {
  for (int y = first; y <= last; ++y) {
    std::vector<bool> lost(80, false);
    for (const LostCell& l : rows[y].Lost) lost[l.Column] = true;
    for (int x = 0; x < 80; ++x) {
      if (lost[x]) continue;
      const ArtCell& want = canvas.At(x, y);
      int row = 9 + (y - first);
      EXPECT_EQ(LookOf(CellChar(x + 1, row), CellAttr(x + 1, row), canvas.IceColours),
                LookOf(want.Glyph, want.Attribute, canvas.IceColours))
          << "canvas row " << y << " column " << x + 1 << ": shows " << int(CellChar(x + 1, row))
          << "/" << std::hex << int(CellAttr(x + 1, row)) << ", drawn " << int(want.Glyph) << "/"
          << int(want.Attribute);
    }
  }
}

std::vector<ReflowedRow> ReflowAll(const ArtCanvas& canvas) {
  std::vector<ReflowedRow> rows;
  for (int y = 0; y < canvas.Height; ++y) rows.push_back(ReflowRow(canvas, y, 0, y == 0));
  return rows;
}

struct Case {
  const char* Rule;
  ArtCanvas Canvas;
  std::vector<std::string> Bytes;  // expected lines where the rule fixes them; empty: any
  int Column80 = 0, Unwritable = 0, TooLongAtLeast = 0;
};

ArtCanvas WithCells(ArtCanvas c, std::initializer_list<std::tuple<int, int, uint8_t, uint8_t>> s) {
  for (auto [x, y, g, a] : s) c.At(x, y) = {g, a};
  return c;
}

ArtCanvas Filled(int y0, int x0, int x1, uint8_t glyph, uint8_t attribute, ArtCanvas c) {
  for (int x = x0; x <= x1; ++x) c.At(x, y0) = {glyph, attribute};
  return c;
}

// 44 cells in red and green by turns: six bytes a cell, a few more than a line holds.
ArtCanvas Alternating() {
  ArtCanvas c = MakeCanvas({"", ""});
  for (int x = 0; x < 44; ++x) c.At(x, 1) = {'A', static_cast<uint8_t>(x % 2 ? 0x02 : 0x04)};
  return c;
}

// 41 cells in red and green by turns and then letters in the last one's colour: 5 letters make
// the row 255 bytes at its shortest, 6 make it 256.
ArtCanvas AlternatingThen(int letters) {
  ArtCanvas c = MakeCanvas({"", ""});
  for (int x = 0; x < 41; ++x) c.At(x, 1) = {'A', static_cast<uint8_t>(x % 2 ? 0x02 : 0x04)};
  for (int x = 41; x < 41 + letters; ++x) c.At(x, 1) = {'B', 0x04};
  return c;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"plain text: the first line resets, the next assume light grey",
                   MakeCanvas({"hello", "world"}),
                   {"\x1b[0mhello", "world"}});
  cases.push_back(
      {"trailing blanks on black are left out", MakeCanvas({"hi      ", "  "}), {"\x1b[0mhi", ""}});
  cases.push_back({"blanks on black inside a row are stepped over",
                   MakeCanvas({"", "a          b", "a  b"}),
                   {"\x1b[0m", "a\x1b[10Cb", "a  b"}});
  cases.push_back({"colours are set with the fewest parameters and put back at the end",
                   MakeCanvas({"", "bold", "red"}, 0x0C),
                   {"\x1b[0m", "\x1b[1;31mbold\x1b[0m", "\x1b[1;31mred\x1b[0m"}});
  cases.push_back({"a background to the row's end is an erase to the end of the line",
                   Filled(1, 10, 79, ' ', 0x17, MakeCanvas({"", "title"})),
                   {"\x1b[0m", "title\x1b[5C\x1b[44m\x1b[K\x1b[0m"}});
  cases.push_back({"full blocks and blanks on their colour are one attribute",
                   Filled(1, 0, 39, 219, 0x01, Filled(1, 40, 78, ' ', 0x10, MakeCanvas({"", ""}))),
                   {}});
  cases.push_back(
      {"a glyph in column 80 shows its background and is counted",
       WithCells(Filled(1, 0, 79, ' ', 0x40, MakeCanvas({"", ""})), {{79, 1, 'X', 0x4F}}),
       {},
       1});
  cases.push_back({"a full block in column 80 is its colour as a background, not a loss",
                   WithCells(MakeCanvas({"", "abc"}), {{79, 1, 219, 0x02}}),
                   {}});
  cases.push_back({"glyphs that act as controls in the viewer show their background",
                   WithCells(MakeCanvas({"", "a b"}), {{1, 1, 13, 0x1E}, {4, 1, 7, 0x07}}),
                   {},
                   0,
                   2});
  cases.push_back({"blinking and concealed cells",
                   WithCells(MakeCanvas({"", "blink"}, 0x8E), {{8, 1, 'c', 0x33}}),
                   {}});
  cases.push_back(
      {"a row beyond 255 bytes loses the fewest cells it must", Alternating(), {}, 0, 0, 1});
  cases.push_back({"a row of 255 bytes at its shortest is kept whole", AlternatingThen(5), {}});
  cases.push_back(
      {"a row of 256 bytes at its shortest loses a cell", AlternatingThen(6), {}, 0, 0, 1});
  ArtCanvas ice = Filled(1, 0, 30, 'i', 0xE1, MakeCanvas({"", ""}));
  ice.IceColours = true;
  cases.push_back({"iCE colours: bit 7 is a bright background", ice, {}});
  return cases;
}

TEST(Reflow, EachRuleOnAHandMadeCanvas) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Rule);
    std::vector<ReflowedRow> rows = ReflowAll(c.Canvas);
    std::vector<std::string> lines;
    int column80 = 0, unwritable = 0, tooLong = 0;
    for (const ReflowedRow& r : rows) {
      // The viewer keeps at most 255 bytes of a line (a line is one of its strings).
      EXPECT_LE(r.Bytes.size(), 255u);
      EXPECT_EQ(DrawLine(r.Bytes, 0x07).EndAttribute, kLineEndAttribute) << "ends in 07h";
      lines.push_back(r.Bytes);
      for (const LostCell& l : r.Lost) {
        column80 += l.Kind == LossKind::Column80;
        unwritable += l.Kind == LossKind::Unwritable;
        tooLong += l.Kind == LossKind::TooLong;
      }
    }
    if (!c.Bytes.empty()) {
      EXPECT_EQ(lines, c.Bytes);
    }
    EXPECT_EQ(column80, c.Column80);
    EXPECT_EQ(unwritable, c.Unwritable);
    if (c.TooLongAtLeast) {
      EXPECT_GE(tooLong, c.TooLongAtLeast);
      EXPECT_LE(tooLong, 3) << "only the cells the limit forces";
    } else {
      EXPECT_EQ(tooLong, 0);
    }
    // Drawn first after the viewer's white on black, and again after a line ending in 07h.
    StartTestMachine();
    DrawInWindow(lines, 0, static_cast<int>(lines.size()) - 1, 0x0F);
    ExpectShown(c.Canvas, rows, 0, static_cast<int>(lines.size()) - 1);
    if (lines.size() > 1) {
      DrawInWindow(lines, 1, static_cast<int>(lines.size()) - 1, kLineEndAttribute);
      ExpectShown(c.Canvas, rows, 1, static_cast<int>(lines.size()) - 1);
    }
  }
}

// The glyphs a line holds outside its escape sequences, in order; false when an Esc begins
// anything but a complete control sequence (Esc, "[", parameters, a final letter).
bool WrittenGlyphs(const std::string& line, std::vector<uint8_t>& glyphs) {
  for (size_t i = 0; i < line.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(line[i]);
    if (b != 0x1B) {
      glyphs.push_back(b);
      continue;
    }
    if (i + 1 >= line.size() || line[i + 1] != '[') return false;
    i += 2;
    while (i < line.size() &&
           (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == ';')) {
      ++i;
    }
    if (i >= line.size() || !std::isalpha(static_cast<unsigned char>(line[i]))) return false;
  }
  return true;
}

// Every glyph in a row: the ones the viewer takes as controls when it reads and draws a line
// (7 the bell, 8 back space, 10 line feed, 12 the window cleared, 13 the line's end, 26 the
// file's end, 27 a sequence) are never written, only their background shown, each counted
// lost; every other glyph is written and shows.
TEST(Reflow, GlyphsTheViewerTakesAsControlsAreNeverWritten) {
  const std::vector<uint8_t> controls = {7, 8, 10, 12, 13, 26, 27};
  for (int g = 0; g < 256; ++g) {
    SCOPED_TRACE("glyph " + std::to_string(g));
    const uint8_t glyph = static_cast<uint8_t>(g);
    const bool control = std::find(controls.begin(), controls.end(), glyph) != controls.end();
    ArtCanvas canvas = WithCells(MakeCanvas({"", "a b"}, 0x1E), {{1, 1, glyph, 0x1E}});
    std::vector<ReflowedRow> rows = ReflowAll(canvas);
    std::vector<std::string> lines;
    for (const ReflowedRow& r : rows) {
      lines.push_back(r.Bytes);
      std::vector<uint8_t> written;
      ASSERT_TRUE(WrittenGlyphs(r.Bytes, written)) << "a broken sequence in the line";
      for (uint8_t c : controls) {
        EXPECT_EQ(std::count(written.begin(), written.end(), c), 0) << "writes " << int(c);
      }
    }
    ASSERT_EQ(rows[1].Lost.size(), control ? 1u : 0u);
    if (control) {
      EXPECT_EQ(rows[1].Lost[0].Column, 1);
      EXPECT_EQ(rows[1].Lost[0].Kind, LossKind::Unwritable);
    }
    StartTestMachine();
    DrawInWindow(lines, 0, 1, 0x0F);
    ExpectShown(canvas, rows, 0, 1);
  }
}

// Rows that repeat are searched once per canvas: each call must still give what the row gives
// on its own, for a first line or not, in either colour mode, after the canvas changed in place.
TEST(Reflow, RepeatedRowsAsIfEachWereTheOnlyOne) {
  ArtCanvas canvas = MakeCanvas({"ROW  row", "ROW  row", "ROW  row"}, 0x1E);
  for (int y = 0; y < 3; ++y) {
    for (int x = 40; x < 60; ++x) canvas.At(x, y) = {32, 0xF0};  // bright white with iCE colours
  }
  struct Call {
    int Row;
    bool First, Ice, Changed;  // Changed: column 80 of row 1 set
  };
  const std::vector<Call> calls = {{0, false, false, false}, {1, false, false, false},
                                   {2, true, false, false},  {1, true, false, false},
                                   {0, false, true, false},  {1, false, true, false},
                                   {1, false, true, true},   {2, false, true, true},
                                   {1, true, false, true},   {0, false, false, true}};
  auto rowAlone = [&](const Call& c) {
    ArtCanvas alone = canvas;  // another canvas: nothing kept from other calls
    alone.IceColours = c.Ice;
    if (c.Changed) alone.At(79, 1) = {'X', 0x4F};
    return ReflowRow(alone, c.Row, 0, c.First);
  };
  std::vector<ReflowedRow> want;
  for (const Call& c : calls) want.push_back(rowAlone(c));
  // The cases differ where they should: a first line sets its colours, iCE colours show the
  // bright background, column 80 shows its background.
  EXPECT_NE(want[0].Bytes, want[3].Bytes);
  EXPECT_NE(want[0].Bytes, want[4].Bytes);
  EXPECT_NE(want[5].Bytes, want[6].Bytes);
  // The same calls one after another on the one canvas, changed in place between them.
  const ArtCell unchanged = canvas.At(79, 1);
  for (size_t i = 0; i < calls.size(); ++i) {
    canvas.IceColours = calls[i].Ice;
    canvas.At(79, 1) = calls[i].Changed ? ArtCell{'X', 0x4F} : unchanged;
    const ReflowedRow got = ReflowRow(canvas, calls[i].Row, 0, calls[i].First);
    EXPECT_EQ(got.Bytes, want[i].Bytes) << "call " << i;
    ASSERT_EQ(got.Lost.size(), want[i].Lost.size()) << "call " << i;
    for (size_t k = 0; k < got.Lost.size(); ++k) {
      EXPECT_EQ(got.Lost[k].Column, want[i].Lost[k].Column) << "call " << i;
      EXPECT_EQ(got.Lost[k].Kind, want[i].Lost[k].Kind) << "call " << i;
    }
  }
}

}  // namespace

namespace {

// With the markers' help nothing is lost: a glyph in column 80 in a bright colour, control
// glyphs, and a row of noise far longer than 255 bytes, drawn by the interpreter as the viewer
// draws a marked file (the wrap held at the right edge, glyph sequences on, continuation lines
// joined without their ESC), each show as drawn; the lines are at most 255 bytes and the row
// below is where it belongs.
TEST(ReflowMarks, MarkedFilesLoseNoCell) {
  ArtCanvas canvas = MakeCanvas({"", "", "below"});
  canvas.At(79, 0) = {'#', 0x0E};
  canvas.At(0, 0) = {7, 0x1F};
  canvas.At(1, 0) = {13, 0x2E};
  canvas.At(2, 0) = {26, 0x3D};
  canvas.At(3, 0) = {27, 0x4C};
  for (int x = 0; x < 80; ++x) canvas.At(x, 1) = {uint8_t(33 + x), uint8_t((x * 37) & 0x7F)};
  canvas.At(79, 1) = {13, 0x0F};
  const ReflowMarks all = {true, true, true};
  StartTestMachine();
  HoldWrapAtRightEdge(true);
  AnsiInterpreter.GlyphSequences = true;
  std::vector<std::string> lines;
  std::vector<ReflowedRow> rows;
  for (int y = 0; y < canvas.Height; ++y) {
    rows.push_back(ReflowRow(canvas, y, 0, y == 0, all));
    EXPECT_TRUE(rows.back().Lost.empty()) << "row " << y;
    std::string joined;
    for (const std::string& line : ContinuationLines(rows.back().Bytes)) {
      EXPECT_LE(line.size(), kViewerLineBytes);
      joined += line;
      if (joined.back() == '\x1b' && joined.size() < rows.back().Bytes.size()) joined.pop_back();
    }
    EXPECT_EQ(joined, rows.back().Bytes);
    EXPECT_EQ(rows.back().Bytes.find('\x1a'), std::string::npos);
    lines.push_back(rows.back().Bytes);
  }
  EXPECT_GT(rows[1].Bytes.size(), kViewerLineBytes);
  EXPECT_TRUE(rows[0].Needs.Column80 && rows[0].Needs.ControlGlyphs);
  EXPECT_TRUE(rows[1].Needs.FullRows);
  EXPECT_FALSE(rows[2].Needs.FullRows || rows[2].Needs.Column80 || rows[2].Needs.ControlGlyphs);
  DrawInWindow(lines, 0, 2, 0x07);
  ExpectShown(canvas, rows, 0, 2);
  HoldWrapAtRightEdge(false);
  AnsiInterpreter.GlyphSequences = false;
}

// Without the markers the same row loses column 80 and the control glyphs, as before.
TEST(ReflowMarks, WithoutMarkersColumn80AndControlGlyphsAreLost) {
  ArtCanvas canvas = MakeCanvas({""});
  canvas.At(79, 0) = {'#', 0x0E};
  canvas.At(0, 0) = {7, 0x1F};
  const ReflowedRow row = ReflowRow(canvas, 0, 0, true);
  ASSERT_EQ(row.Lost.size(), 2u);
  EXPECT_EQ(row.Lost[0].Kind, LossKind::Unwritable);
  EXPECT_EQ(row.Lost[1].Kind, LossKind::Column80);
}

}  // namespace
