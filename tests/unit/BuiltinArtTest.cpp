// The built-in art's layout contract with the menu and the viewer, drawn by the real escape
// interpreter over a screen of junk: the backdrop leaves exactly the menu window blank inside its
// frame after its closing scroll; the header stays on rows 1 to 7.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BuiltinArt.h"
#include "console/TextConsole.h"
#include "platform/pc/Pc.h"
#include "tests/support/TestMachine.h"

namespace {

constexpr uint8_t kJunkChar = '#';
constexpr uint8_t kJunkAttr = 0x9E;  // blinking yellow on blue: the art must not inherit it

bool Blank(int column, int row) {
  return CellChar(column, row) == ' ' && (CellAttr(column, row) & 0x70) == 0;
}

// The screen as it looks: glyphs, backgrounds, and text colours where a glyph is not a blank (the
// clear leaves the text colour it found in blanks, where it does not show).
std::vector<uint8_t> Look() {
  std::vector<uint8_t> look;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      uint8_t c = CellChar(column, row), a = CellAttr(column, row);
      look.push_back(c);
      look.push_back(c == ' ' ? a & 0x70 : a);
    }
  }
  return look;
}

void StartOnJunk() {
  StartTestMachine();
  FillScreen(kJunkChar, kJunkAttr);
  Console.TextAttribute = kJunkAttr;
  MoveCursor(40, 13);
}

TEST(BuiltinArt, BackdropFramesTheBlankMenuWindowAfterItsScroll) {
  StartOnJunk();
  DrawMenuBackdrop();
  for (int row = 8; row <= 21; ++row) {
    for (int column = 12; column <= 41; ++column) {
      ASSERT_TRUE(Blank(column, row)) << column << "," << row;
    }
    EXPECT_FALSE(Blank(11, row)) << row;
    EXPECT_FALSE(Blank(42, row)) << row;
  }
  for (int column = 11; column <= 42; ++column) {
    EXPECT_FALSE(Blank(column, 7)) << column;   // the top edge
    EXPECT_FALSE(Blank(column, 22)) << column;  // the bottom edge
  }
  for (int row = 23; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) ASSERT_TRUE(Blank(column, row)) << row;
  }
  for (int row = 1; row <= 22; ++row) {
    EXPECT_TRUE(Blank(79, row) && Blank(80, row)) << row;
  }
  // The title sits in rows 1 to 6 with the version line.
  bool version = false;
  for (int row = 1; row <= 6; ++row) version |= RowText(row).find("v1.o3") != std::string::npos;
  EXPECT_TRUE(version);
  EXPECT_FALSE(Blank(10, 1));
  int column, row;
  CursorAt(column, row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 25);
  EXPECT_EQ(Console.TextAttribute, 0x07);
  // No junk is left anywhere.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(RowText(r).find('#'), std::string::npos) << r;
}

TEST(BuiltinArt, BackdropTwiceGivesTheSameScreen) {
  StartOnJunk();
  DrawMenuBackdrop();
  std::vector<uint8_t> once = Look();
  DrawMenuBackdrop();
  EXPECT_EQ(Look(), once);
}

TEST(BuiltinArt, HeaderStaysOnRows1To7AndLeavesTheCursorOnRow8) {
  StartOnJunk();
  DrawViewerHeader();
  for (int row = 8; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) ASSERT_TRUE(Blank(column, row)) << row;
  }
  // Its first and last rows are drawn where they belong: nothing scrolled.
  EXPECT_NE(RowText(1), std::string(80, ' '));
  EXPECT_NE(RowText(7), std::string(80, ' '));
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(RowText(r).find('#'), std::string::npos) << r;
  int column, row;
  CursorAt(column, row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 8);
  EXPECT_EQ(Console.TextAttribute, 0x08);
}

}  // namespace
