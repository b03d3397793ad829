// Drawing any grid of text cells: the ninth column, 8-dot cells, fonts of other heights, bit 7
// as blink or as a bright background.
#include "platform/pc/TextCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A font where glyph g has row y = g ^ 37y (every dot pattern occurs in every row), so that a
// dot tells which glyph row was drawn.
std::vector<uint8_t> PatternFont(int height) {
  std::vector<uint8_t> font(256 * height);
  for (int g = 0; g < 256; ++g) {
    for (int y = 0; y < height; ++y) font[g * height + y] = static_cast<uint8_t>(g ^ (y * 37));
  }
  return font;
}

TextLook NumberedLook(const std::vector<uint8_t>& font, int height) {
  TextLook look;
  look.Font = font.data();
  look.FontHeight = height;
  for (int i = 0; i < 16; ++i) look.Colours[i] = 100 + i;  // colour numbers, told apart
  return look;
}

struct Drawn {
  int Width, Height;
  std::vector<uint32_t> Dots;
  uint32_t At(int x, int y) const { return Dots[static_cast<size_t>(y) * Width + x]; }
};

Drawn Draw(const std::vector<uint8_t>& cells, int columns, const TextLook& look) {
  int rows = static_cast<int>(cells.size() / 2) / columns;
  Drawn d{columns * TextCellWidth(look), rows * look.FontHeight, {}};
  d.Dots.assign(static_cast<size_t>(d.Width) * d.Height, 0xDEAD);
  DrawTextCells(cells.data(), columns, rows, look, d.Dots.data(), d.Width);
  return d;
}

// The dot a glyph row gives at x of a cell: foreground where lit, else background; the ninth
// repeats the eighth for C0h to DFh.
uint32_t Expected(const TextLook& look, uint8_t ch, int y, int x, int fg, int bg) {
  uint8_t bits = look.Font[ch * look.FontHeight + y];
  bool lit = x < 8 ? (bits & (0x80 >> x)) != 0 : (ch >= 0xC0 && ch <= 0xDF && (bits & 1));
  return look.Colours[lit ? fg : bg];
}

TEST(TextCells, EveryDotOfNineAndEightDotCellsFollowsTheGlyph) {
  for (int height : {16, 8, 14}) {
    std::vector<uint8_t> font = PatternFont(height);
    for (int dots : {9, 8}) {
      SCOPED_TRACE(testing::Message() << height << " rows, " << dots << " dots");
      TextLook look = NumberedLook(font, height);
      look.DotsPerCell = dots;
      // Glyphs on both sides of the line-graphics range, two rows of three cells.
      std::vector<uint8_t> cells = {0xBF, 0x1E, 0xC0, 0x4F, 0xDF, 0x07,
                                    0xE0, 0x70, 0xC4, 0x2A, 0x41, 0x19};
      Drawn d = Draw(cells, 3, look);
      ASSERT_EQ(d.Width, 3 * dots);
      ASSERT_EQ(d.Height, 2 * height);
      for (int cell = 0; cell < 6; ++cell) {
        uint8_t ch = cells[cell * 2], attr = cells[cell * 2 + 1];
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < dots; ++x) {
            ASSERT_EQ(d.At((cell % 3) * dots + x, (cell / 3) * height + y),
                      Expected(look, ch, y, x, attr & 15, attr >> 4))
                << "cell " << cell << " dot " << x << "," << y;
          }
        }
      }
    }
  }
}

// The VGA's own glyph store: 32-byte slots (GlyphStride), a second font for the cells of
// attribute bit 3 (512 glyphs), and the ninth dot of C0h-DFh only while line graphics are on.
TEST(TextCells, SlotsSecondFontAndLineGraphicsFollowTheCharacterGenerator) {
  std::vector<uint8_t> first(256 * 32), second(256 * 32);
  for (int g = 0; g < 256; ++g) {
    for (int y = 0; y < 32; ++y) {
      first[g * 32 + y] = static_cast<uint8_t>(y < 16 ? g ^ (y * 37) : 0xFF);  // past the cell
      second[g * 32 + y] = static_cast<uint8_t>(~first[g * 32 + y]);
    }
  }
  TextLook look = NumberedLook(first, 16);
  look.GlyphStride = 32;
  look.SecondFont = second.data();
  const std::vector<uint8_t> cells = {0xC4, 0x07, 0xC4, 0x0F, 0x41, 0x8F};
  for (bool lineGraphics : {true, false}) {
    SCOPED_TRACE(lineGraphics);
    look.LineGraphics = lineGraphics;
    Drawn d = Draw(cells, 3, look);
    ASSERT_EQ(d.Height, 16);
    for (int cell = 0; cell < 3; ++cell) {
      const uint8_t ch = cells[cell * 2], attr = cells[cell * 2 + 1];
      const uint8_t* glyph = ((attr & 8) ? second.data() : first.data()) + ch * 32;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 9; ++x) {
          const bool lit = x < 8 ? (glyph[y] & (0x80 >> x)) != 0
                                 : lineGraphics && ch >= 0xC0 && ch <= 0xDF && (glyph[y] & 1);
          ASSERT_EQ(d.At(cell * 9 + x, y), look.Colours[lit ? attr & 15 : (attr >> 4) & 7])
              << "cell " << cell << " dot " << x << "," << y;
        }
      }
    }
  }
  // Blinking looks at the cell's own glyph: a glyph blank in the first font but not in the
  // second blinks only where bit 3 picks the second.
  std::fill(first.begin() + 0x20 * 32, first.begin() + 0x21 * 32, 0);
  look.FontHeight = 16;
  EXPECT_FALSE(TextCellBlinks(0x20, 0x87, look));
  EXPECT_TRUE(TextCellBlinks(0x20, 0x8F, look));
}

TEST(TextCells, BitSevenBlinksOrBrightensTheBackground) {
  std::vector<uint8_t> font = PatternFont(16);
  TextLook look = NumberedLook(font, 16);
  const std::vector<uint8_t> cells = {0xDB, 0x9E, 0xC4, 0xC1};  // blinking yellow on blue, ...
  // Shown phase: as without bit 7, background 1 and 4.
  Drawn shown = Draw(cells, 2, look);
  EXPECT_EQ(shown.At(0, 0), Expected(look, 0xDB, 0, 0, 14, 1));
  EXPECT_EQ(shown.At(9 + 8, 3), Expected(look, 0xC4, 3, 8, 1, 4));
  EXPECT_TRUE(TextCellBlinks(0xDB, 0x9E, look));
  // Hidden phase: the whole cell, ninth column too, is background.
  look.BlinkShown = false;
  Drawn hidden = Draw(cells, 2, look);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 9; ++x) {
      ASSERT_EQ(hidden.At(x, y), look.Colours[1]);
      ASSERT_EQ(hidden.At(9 + x, y), look.Colours[4]);
    }
  }
  // Bright backgrounds: nothing hides, backgrounds 9 and 12.
  look.BrightBackgrounds = true;
  Drawn ice = Draw(cells, 2, look);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 9; ++x) {
      ASSERT_EQ(ice.At(x, y), Expected(look, 0xDB, y, x, 14, 9));
      ASSERT_EQ(ice.At(9 + x, y), Expected(look, 0xC4, y, x, 1, 12));
    }
  }
  EXPECT_FALSE(TextCellBlinks(0xDB, 0x9E, look));
}

TEST(TextCells, BlinkingMattersOnlyWhereSomethingShows) {
  std::vector<uint8_t> font(256 * 16, 0);
  font['x' * 16 + 5] = 0x18;
  TextLook look = NumberedLook(font, 16);
  EXPECT_TRUE(TextCellBlinks('x', 0x87, look));
  EXPECT_FALSE(TextCellBlinks(' ', 0x87, look));  // no dots
  EXPECT_FALSE(TextCellBlinks('x', 0x07, look));  // no bit 7
  look.Colours[7] = look.Colours[0];
  EXPECT_FALSE(TextCellBlinks('x', 0x87, look));  // foreground as background
}

TEST(TextCells, WideDotsDoubleEveryDot) {
  std::vector<uint8_t> font = PatternFont(16);
  TextLook look = NumberedLook(font, 16);
  const std::vector<uint8_t> cells = {0xC3, 0x3A};
  Drawn narrow = Draw(cells, 1, look);
  look.WideDots = true;
  Drawn wide = Draw(cells, 1, look);
  ASSERT_EQ(wide.Width, 18);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 18; ++x) ASSERT_EQ(wide.At(x, y), narrow.At(x / 2, y)) << x << "," << y;
  }
}

}  // namespace
