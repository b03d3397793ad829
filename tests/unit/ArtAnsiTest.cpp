// The ANSI reader rule by rule: small hand-made pieces and the canvas each must give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "art/ArtPalette.h"
#include "art/ArtReader.h"

namespace {

// Runs hand-made byte strings through ReadAnsiArt and checks the canvas that comes back: its
// glyphs, attributes, height, iCE flag, palette and notes. Single rules sit in two tables, one
// compared by glyphs and one by the attribute of a chosen cell; behaviour that needs several
// checks, such as scrolling, coloured erases and free colours, has tests of its own. Each call
// builds its own SAUCE record and canvas, so no state passes from one case to the next. The
// reader's result and reason are dropped here, so a refused piece shows only as a canvas that
// differs from the expected one.
ArtCanvas Read(const std::string& bytes, int width = 80) {
  SauceRecord sauce;
  // The content runs to the last byte, so nothing at the end of a test string is taken for a SAUCE
  // record.
  sauce.ContentEnd = bytes.size();
  // A width of 80 is not written into the record, so those cases also test that the reader falls
  // back to 80 columns by itself. In SAUCE, data type 1 with file type 1 is ANSi text, and TInfo1
  // is then its width in columns.
  if (width != 80) {
    sauce.Present = true;
    sauce.DataType = 1;
    sauce.FileType = 1;
    sauce.TInfo1 = static_cast<uint16_t>(width);
  }
  ArtCanvas canvas;
  std::string reason;
  ReadAnsiArt(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sauce, canvas, reason);
  return canvas;
}

// The canvas's glyphs, one string a row, blanks at the end of a row left out.
std::vector<std::string> Rows(const ArtCanvas& canvas) {
  std::vector<std::string> rows;
  for (int y = 0; y < canvas.Height; ++y) {
    std::string row;
    for (int x = 0; x < canvas.Width; ++x) row += static_cast<char>(canvas.At(x, y).Glyph);
    // For a row of blanks only, find_last_not_of gives npos; adding 1 wraps it to 0, so the whole
    // row is erased and becomes "". An empty row therefore still counts in the result.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

struct GlyphCase {
  const char* Rule;
  // A std::string rather than a C string, because a case may hold a NUL; such a case must give its
  // length, as in ("a\0b", 3), or the text would stop at the NUL.
  std::string Input;
  std::vector<std::string> Expected;
};

std::string Repeat(char c, int n) {
  return std::string(static_cast<size_t>(n), c);
}

// Pieces joined (GCC's restrict warning misfires on chains of string +).
std::string Join(std::initializer_list<std::string> parts) {
  std::string all;
  for (const std::string& p : parts) all.append(p);
  return all;
}

// Some literals are split in two because a hex escape takes in all the hex digits after it: "\x1b"
// "7bc" must not become a single escape. Columns can be traced by hand: in "abc", back 2, X, back
// 0, Y, the cursor goes from index 3 to 1, X moves it to 2, the 0 counts as 1 and takes it back to
// 1, and Y replaces X, giving "aYc". Only glyphs are compared, so a coloured blank looks like a
// plain one here.
const GlyphCase kGlyphCases[] = {
    {"CR LF ends a line", "ab\r\ncd", {"ab", "cd"}},
    {"LF alone ends a line too", "ab\ncd\n", {"ab", "cd"}},
    {"a bare CR returns to column 1", "abcd\rX", {"Xbcd"}},
    {"an 80-column row wraps at once", Join({Repeat('a', 80), "b"}), {Repeat('a', 80), "b"}},
    {"so CR LF after 80 columns leaves an empty row",
     Join({Repeat('a', 80), "\r\nb"}),
     {Repeat('a', 80), "", "b"}},
    {"trailing line ends add no rows", "a\r\n\r\n\r\n", {"a"}},
    {"NUL is a blank", std::string("a\0b", 3), {"a b"}},
    {"TAB goes to the next multiple of 8", "ab\tc\td", {"ab      c       d"}},
    {"TAB from a stop goes to the next", "12345678\tx", {"12345678        x"}},
    {"BS steps back", "ab\bc", {"ac"}},
    {"other control characters are glyphs, BEL's bullet too",
     "\x01\x02\a\x0c\x1f",
     {"\x01\x02\a\x0c\x1f"}},
    {"cursor forward", "a\x1b[3Cb", {"a   b"}},
    {"cursor forward stops at the last column", "a\x1b[200Cb", {Join({"a", Repeat(' ', 78), "b"})}},
    {"cursor back, and 0 means 1", "abc\x1b[2DX\x1b[0DY", {"aYc"}},
    {"cursor up and down", "a\r\nb\x1b[AX\x1b[2BY", {"aX", "b", "  Y"}},
    {"position is row;column from 1", "\x1b[2;3Hx\x1b[Hy\x1b[;2fz", {"yz", "  x"}},
    {"column absolute and line absolute", "abc\x1b[2GX\x1b[3dY", {"aXc", "", "  Y"}},
    {"next line and previous line", "ab\x1b[Ec\x1b[Fd", {"db", "c"}},
    {"save and restore", "a\x1b[sbc\r\nd\x1b[uX", {"aXc", "d"}},
    {"save and restore, the DEC way",
     "a\x1b"
     "7bc\x1b"
     "8X",
     {"aXc"}},
    {"erase to end of line", "abcdef\x1b[3D\x1b[K", {"abc"}},
    {"erase to start of line", "abcdef\x1b[3D\x1b[1K", {"    ef"}},
    {"erase the whole line", "abc\x1b[2K", {""}},
    {"clearing the screen starts the picture anew", "abc\r\ndef\x1b[2Jx", {"x"}},
    {"erase below", "abc\r\ndef\r\nghi\x1b[2;2H\x1b[J", {"abc", "d", ""}},
    {"erase above", "abc\r\ndef\r\nghi\x1b[2;2H\x1b[1J", {"", "  f", "ghi"}},
    {"erase characters", "abcdef\x1b[4D\x1b[2X", {"ab  ef"}},
    {"delete characters", "abcdef\x1b[4D\x1b[2P", {"abef"}},
    {"insert characters", "abcdef\x1b[4D\x1b[2@", {"ab  cdef"}},
    {"repeat the last glyph", "a\x1b[3b", {"aaaa"}},
    {"unknown sequences are ignored, the text after them kept",
     "a\x1b[5zb\x1b[?7hc\x1b[=0hd",
     {"abcd"}},
    {"sequences with intermediates are ignored", "a\x1b[0;40 Db", {"ab"}},
    {"a control string is never drawn", "a\x1bPq#0;2;0;0;0#0!10~-\x1b\\b", {"ab"}},
    {"an OSC ends at BEL", "a\x1b]0;title\ab", {"ab"}},
    {"an unterminated control string hides the rest only", "ab\x1b]0;ti", {"ab"}},
    {"a glyph of code page 437 ends a broken sequence and is drawn",
     "a\x1b[1\xdb"
     "b",
     {"a\xdb"
      "b"}},
    {"control characters act inside a sequence", "a\x1b[1\r\nmb", {"a", "b"}},
    {"a truncated sequence at the end draws nothing", "ab\x1b[1;3", {"ab"}},
    {"ESC before a glyph draws the glyph", "a\x1b\xdb", {"a\xdb"}},
    {"DOS's end of file ends the text",
     "ab\x1a"
     "cd",
     {"ab"}},
};

TEST(ArtAnsi, EachRuleGivesItsGlyphs) {
  for (const GlyphCase& c : kGlyphCases) {
    // EXPECT rather than ASSERT, so one broken rule does not hide the results of the rules after
    // it.
    EXPECT_EQ(Rows(Read(c.Input)), c.Expected) << c.Rule;
  }
}

// Numbered lines "0" to "count - 1", each ending in CR LF.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(i) + "\r\n";
  return text;
}

TEST(ArtAnsi, PositionsCountFromTheTopOfTheScreen) {
  // Art that never scrolled positions from the first row; a position past row 25 is a taller
  // screen (43- and 50-line modes).
  ArtCanvas tall = Read("a\x1b[50;2Hb");
  // ASSERT, because the next line reads row index 49. Sequences give row then column from 1, while
  // At takes x then y from 0, so 50;2 is At(1, 49).
  ASSERT_EQ(tall.Height, 50);
  EXPECT_EQ(tall.At(1, 49).Glyph, 'b');
  // After 30 lines the 25-row screen has scrolled 6 rows: its top is row 7 of the picture, and
  // the rows above stay in the picture.
  ArtCanvas scrolled = Read(NumberedLines(30) + "\x1b[HX\x1b[25;1HY");
  std::vector<std::string> rows = Rows(scrolled);
  // The last CR LF leaves the cursor on index 30, which is then the bottom of the screen; the top
  // is 30 - 24 = 6. Row 25 of the screen is 6 + 24 = 30, so Y adds no row beyond the 31.
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_EQ(rows[5], "5");
  EXPECT_EQ(rows[6], "X");
  EXPECT_EQ(rows[30], "Y");
  // Cursor-up moves within the picture, not only the screen, as art editors write them.
  EXPECT_EQ(Rows(Read(NumberedLines(30) + "\x1b[29AZ"))[1], "Z");
}

TEST(ArtAnsi, ErasingTheDisplayKeepsToTheScreen) {
  // Above the cursor: from the screen's top, not the rows scrolled off it.
  std::vector<std::string> rows = Rows(Read(NumberedLines(30) + "\x1b[3;1H\x1b[1J"));
  // Row 3 of the screen is index 6 + 2 = 8, so indexes 6 to 8 are cleared and 5 and 9 stay. The
  // erase takes in the cursor's own cell, which is where the only digit of row 8 stands.
  EXPECT_EQ(rows[5], "5");
  EXPECT_EQ(rows[6], "");
  EXPECT_EQ(rows[8], "");
  EXPECT_EQ(rows[9], "9");
  // Below it in colour: to the screen's last row.
  ArtCanvas coloured = Read("a\x1b[44m\x1b[J");
  ASSERT_EQ(coloured.Height, 25);
  // The parentheses round ArtCell are needed: braces do not shield a comma from the macro, which
  // would see too many arguments.
  EXPECT_EQ(coloured.At(0, 0), (ArtCell{'a', 0x07}));
  EXPECT_EQ(coloured.At(1, 0), (ArtCell{' ', 0x17}));
  EXPECT_EQ(coloured.At(79, 24), (ArtCell{' ', 0x17}));
}

TEST(ArtAnsi, AColouredClearColoursTheScreen) {
  ArtCanvas canvas = Read("abc\x1b[44m\x1b[2J");
  // Unlike a clear in the default colours, which leaves no rows behind, this one must leave 25
  // real rows of blue blanks.
  ASSERT_EQ(canvas.Height, 25);
  EXPECT_EQ(canvas.At(0, 0), (ArtCell{' ', 0x17}));
  EXPECT_EQ(canvas.At(79, 24), (ArtCell{' ', 0x17}));
}

TEST(ArtAnsi, SauceWidthSetsTheWrap) {
  ArtCanvas canvas = Read(Repeat('a', 50), 44);
  EXPECT_EQ(canvas.Width, 44);
  EXPECT_EQ(Rows(canvas), (std::vector<std::string>{Repeat('a', 44), "aaaaaa"}));
  // 160 + 40 cells make two rows; at the default 80 columns there would be three.
  EXPECT_EQ(Read(Repeat('a', 200), 160).Height, 2);
}

struct ColourCase {
  const char* Rule;
  std::string Input;  // ends with the cell looked at, in column 1 of the last row
  uint8_t Attribute;
};

// Attributes use the VGA's colour order, where red is 4 and blue is 1, the reverse of SGR's 1 and
// 4. So 31;44 gives foreground 4 and background 1, 0x14. Bold adds 8 to the foreground: 1;32 is 2
// + 8, 0x0A. Inverse swaps the colours but leaves the bright bit with the foreground, so 1;31;44;7
// is 0x49 and not 0xC1.
const ColourCase kColourCases[] = {
    {"plain text is light grey on black", "x", 0x07},
    {"foreground and background", "\x1b[31;44mx", 0x14},
    {"bold makes the foreground bright", "\x1b[1;32mx", 0x0A},
    {"bold stays over colour changes", "\x1b[1m\x1b[34mx", 0x09},
    {"22 ends bold", "\x1b[1;31m\x1b[22mx", 0x04},
    {"blink sets bit 7", "\x1b[5;47mx", 0xF7},
    {"25 ends blink", "\x1b[5;47m\x1b[25mx", 0x77},
    {"reset by 0", "\x1b[1;5;31;42m\x1b[0mx", 0x07},
    {"reset by an empty SGR", "\x1b[1;31m\x1b[mx", 0x07},
    {"an empty parameter is 0", "\x1b[1;31m\x1b[;32mx", 0x02},
    {"inverse swaps the colours", "\x1b[31;44;7mx", 0x41},
    {"inverse of bold", "\x1b[1;31;44;7mx", 0x49},
    {"27 ends inverse", "\x1b[31;44;7m\x1b[27mx", 0x14},
    {"concealed shows the background", "\x1b[31;44;8mx", 0x11},
    {"39 and 49 are the defaults", "\x1b[31;44m\x1b[39;49mx", 0x07},
    {"90-97 are bright foregrounds", "\x1b[93mx", 0x0E},
    {"100-107 are bright backgrounds", "\x1b[104mx", 0x97},
    {"xterm's first 16 are the SGR colours", "\x1b[31;38;5;12;48;5;3mx", 0x69},
    {"xterm's bright backgrounds are iCE colours", "\x1b[48;5;9mx", 0xC7},
    {"a 38 form not known ends the SGR", "\x1b[31;38;7;1mx", 0x04},
    {"24-bit colours of the VGA's own need no palette", "\x1b[38;2;170;0;0;48;2;0;0;170mx", 0x14},
    {"colon forms too", "\x1b[38:5:12mx", 0x09},
    {"a sub-parameter of another kind is passed over", "\x1b[4:3;31mx", 0x04},
    {"24-bit colours leave the SGR colours beside them", "\x1b[31;44m\x1b[1;255;0;0t\x1b[0;9;9;9tx",
     0x14},
    {"NUL is a blank in the current colours", std::string("\x1b[44m\0", 6), 0x17},
};

TEST(ArtAnsi, EachSgrGivesItsAttribute) {
  for (const ColourCase& c : kColourCases) {
    ArtCanvas canvas = Read(c.Input);
    // Guards the row index below: with no rows, Height - 1 would be -1. A failure here leaves the
    // whole test, so later cases are not run.
    ASSERT_GT(canvas.Height, 0) << c.Rule;
    EXPECT_EQ(canvas.At(0, canvas.Height - 1).Attribute, c.Attribute) << c.Rule;
  }
}

// The palette entry a cell's foreground (or background) shows, as 6-bit red, green, blue.
std::vector<int> Shown(const ArtCanvas& canvas, int x, int y, bool background) {
  const uint8_t a = canvas.At(x, y).Attribute;
  // With iCE colours the background has four bits; without them bit 7 means blink and only entries
  // 0 to 7 can be reached. Attribute 0x97 shows entry 9 in the first case and entry 1 in the
  // second. The shift binds before the &.
  const int entry = background ? (canvas.IceColours ? a >> 4 : a >> 4 & 7) : a & 15;
  // Without a full palette of 16 x 3 bytes there is nothing to index; -1 is no DAC value, so
  // comparing with a real colour fails.
  if (canvas.Palette.size() != 48) return {-1, -1, -1};
  return {canvas.Palette[entry * 3], canvas.Palette[entry * 3 + 1], canvas.Palette[entry * 3 + 2]};
}

bool Noted(const ArtCanvas& canvas, const std::string& part) {
  for (const std::string& n : canvas.Notes) {
    if (n.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(ArtAnsi, FreeColoursAreKeptExactlyInAPaletteOfTheirOwn) {
  // 24-bit, xterm's cube and greys, colon forms with and without the colour space, beside the
  // SGR colours: each colour its own entry, to the DAC's 6 bits.
  const ArtCanvas c = Read(
      "\x1b[38;2;255;0;0;48;2;0;0;250mA\x1b[38;5;200mB\x1b[38;5;244mC\x1b[38:2::10:20:30mD"
      "\x1b[38:2:40:50:60mE\x1b[0;1;33mF\x1b[48;2;1;2;3mG\r\n\x1b[0mH");
  ASSERT_EQ(c.Palette.size(), 48u);
  EXPECT_TRUE(Noted(c, "kept exactly")) << testing::PrintToString(c.Notes);
  EXPECT_FALSE(c.IceColours);
  // Eight-bit levels lose their low two bits: 10, 20, 30 become 2, 5, 7. Colour 200 is 184 into
  // xterm's cube, 5 x 36 + 0 x 6 + 4, which is 255, 0, 215 and so 63, 0, 53. Grey 244 is 8 + 10 x
  // 12 = 128, so 32. Bold 33 is the VGA's yellow, 63, 63, 21.
  const std::vector<std::vector<int>> foregrounds = {{63, 0, 0},   {63, 0, 53},  {32, 32, 32},
                                                     {2, 5, 7},    {10, 12, 15}, {63, 63, 21},
                                                     {63, 63, 21}, {42, 42, 42}};
  for (int x = 0; x < 8; ++x) {
    SCOPED_TRACE(x);
    // A to G are the seven cells of row 0; index 7 gives x 0, y 1, which is H on the second row.
    EXPECT_EQ(Shown(c, x % 7, x / 7, false), foregrounds[x]);
  }
  EXPECT_EQ(Shown(c, 0, 0, true), (std::vector<int>{0, 0, 62}));
  EXPECT_EQ(Shown(c, 6, 0, true), (std::vector<int>{0, 0, 0})) << "1, 2, 3 is black to the DAC";
  EXPECT_EQ(Shown(c, 5, 0, true), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(c.At(40, 0).Attribute & 0xF0, 0) << "untouched cells show entry 0, black";
  uint8_t entries[48];
  // ASSERT, because entries holds nothing defined until CanvasPalette has filled it.
  ASSERT_TRUE(CanvasPalette(c, entries));
  EXPECT_EQ(std::vector<uint8_t>(entries, entries + 48), c.Palette);
  EXPECT_FALSE(CanvasPalette(Read("\x1b[38;2;170;0;0mx"), entries)) << "the VGA's own";
}

TEST(ArtAnsi, MoreThanSixteenColoursGetTheSixteenThatLoseLeast) {
  // 32 greys; the two used most (a whole row each) are kept exactly, and every grey shows
  // one of the nearest few.
  std::string art = "\x1b[38;2;200;200;200m" + std::string(80, 'x') + "\x1b[38;2;100;100;100m" +
                    std::string(80, 'y');
  for (int g = 0; g < 32; ++g) {
    art += "\x1b[38;2;" + std::to_string(g * 8) + ";" + std::to_string(g * 8) + ";" +
           std::to_string(g * 8) + "mz";
  }
  const ArtCanvas c = Read(art);
  ASSERT_EQ(c.Palette.size(), 48u);
  // The loop gives 32 greys, 0 to 248 in steps of 8. The 200 of the first row is one of them (25 x
  // 8), while 100 is not, which makes 33; the black background is the same colour as grey 0.
  EXPECT_TRUE(Noted(c, "33 colours, reduced to the 16 that lose least"))
      << testing::PrintToString(c.Notes);
  EXPECT_EQ(Shown(c, 0, 0, false), (std::vector<int>{50, 50, 50}));
  EXPECT_EQ(Shown(c, 0, 1, false), (std::vector<int>{25, 25, 25}));
  for (int g = 0; g < 32; ++g) {
    // The two full rows wrap at once, so the z cells begin on row 2, one grey a column. Grey g x 8
    // is g x 2 in the DAC's 6 bits, the value compared below.
    const std::vector<int> shown = Shown(c, g, 2, false);
    EXPECT_EQ(shown[0], shown[1]) << "a grey stays a grey";
    EXPECT_LE(std::abs(shown[0] - g * 2), 3) << g;
  }
  // Sixteen entries, all different.
  std::set<std::vector<int>> entries;
  for (int e = 0; e < 16; ++e) {
    entries.insert({c.Palette[e * 3], c.Palette[e * 3 + 1], c.Palette[e * 3 + 2]});
  }
  // A repeated entry would waste a place that another of the 33 colours could have used.
  EXPECT_EQ(entries.size(), 16u);
}

TEST(ArtAnsi, FreeBackgroundsTakeTheFirstEightEntriesOrICEColours) {
  // Ten background colours: a piece that blinks keeps bit 7 for it and its backgrounds in 8
  // entries; one that does not blink has iCE colours.
  for (const bool blink : {true, false}) {
    SCOPED_TRACE(blink);
    std::string art = blink ? "\x1b[5m" : "";
    // The reds 0 to 225 stay ten different values in 6 bits, and the blue of 128 keeps them all
    // apart from black.
    for (int b = 0; b < 10; ++b) art += "\x1b[48;2;" + std::to_string(b * 25) + ";0;128mx";
    const ArtCanvas c = Read(art);
    ASSERT_EQ(c.Palette.size(), 48u);
    EXPECT_EQ(c.IceColours, !blink);
    std::set<std::vector<int>> backgrounds;
    for (int x = 0; x < 10; ++x) {
      // With blink on, bit 7 must be set in all ten cells; without it, the bit is only the high
      // bit of a four-bit background entry.
      EXPECT_EQ((c.At(x, 0).Attribute & 0x80) != 0, blink || (c.At(x, 0).Attribute >> 4) >= 8);
      backgrounds.insert(Shown(c, x, 0, true));
    }
    // The set holds colours, not entry numbers. Blinking leaves 8 background entries, and black
    // takes one, so ten colours must share 7; with iCE colours, ten and black fit in 16.
    EXPECT_EQ(backgrounds.size(), blink ? 7u : 10u) << "black is entry 0 besides them";
  }
}

TEST(ArtAnsi, IceColoursAreSwitchedOnByTheFile) {
  // The same blinking cell is read twice: bit 7 stays blink until ?33h asks for iCE colours. The
  // bright background in the last check needs no such request.
  EXPECT_FALSE(Read("\x1b[5;41mx").IceColours);
  EXPECT_TRUE(Read("\x1b[?33h\x1b[5;41mx").IceColours);
  EXPECT_TRUE(Read("\x1b[101mx").IceColours);
}

TEST(ArtAnsi, ErasesInColourMakeRows) {
  ArtCanvas canvas = Read("a\r\n\x1b[44m\x1b[K");
  ASSERT_EQ(canvas.Height, 2);
  EXPECT_EQ(canvas.At(79, 1), (ArtCell{' ', 0x17}));
  // The same erase in the default colours leaves nothing to see, so the second row is not counted.
  EXPECT_EQ(Read("a\r\n\x1b[K").Height, 1);
}

}  // namespace
