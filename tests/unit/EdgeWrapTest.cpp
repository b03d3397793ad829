// The wrap held at the window's right edge: the glyph in the last column leaves the cursor on
// it, the next glyph wraps (and at the bottom scrolls) first, a cursor move drops the wrap;
// without the hold the cursor wraps at once, as always.
#include <gtest/gtest.h>

#include "console/AnsiOutput.h"
#include "console/ScreenCells.h"
#include "console/TextConsole.h"
#include "tests/support/TestMachine.h"

namespace {

void StartWindow(bool hold) {
  StartTestMachine();
  FillScreen(' ', 0x07);
  SetTextWindow(1, 9, 80, 24);
  HoldWrapAtRightEdge(hold);
}

TEST(EdgeWrap, TheBottomRightGlyphScrollsOnlyWhenAnotherFollows) {
  StartWindow(true);
  FillScreen('.', 0x07);
  MoveCursor(80, 16);  // window-relative: the bottom right cell
  AnsiWrite("A");
  EXPECT_EQ(CellChar(80, 24), 'A');
  EXPECT_EQ(CellChar(1, 9), '.') << "nothing scrolled";
  int column, row;
  CursorAt(column, row);
  EXPECT_EQ(column, 80);
  EXPECT_EQ(row, 24);
  AnsiWrite("B");
  EXPECT_EQ(CellChar(80, 23), 'A') << "scrolled by the next glyph";
  EXPECT_EQ(CellChar(1, 24), 'B');
  HoldWrapAtRightEdge(false);
}

TEST(EdgeWrap, CarriageReturnAndCursorMovesDropTheWaitingWrap) {
  const struct {
    const char* After;
    int Column, Row;  // where the X goes
  } cases[] = {{"\r\nX", 1, 10}, {"\x1b[1;1HX", 1, 9}, {"\x1b[DX", 79, 9}, {"\x1b[CX", 80, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.After);
    StartWindow(true);
    AnsiWrite(std::string(80, '=') + c.After);
    EXPECT_EQ(CellChar(c.Column, c.Row), 'X');
    EXPECT_EQ(CellChar(1, 11), ' ') << "no row pushed down";
  }
  HoldWrapAtRightEdge(false);
}

TEST(EdgeWrap, WithoutTheHoldTheCursorWrapsAtOnce) {
  StartWindow(false);
  AnsiWrite(std::string(80, '=') + "\r\nX");
  EXPECT_EQ(CellChar(1, 11), 'X') << "the wrap, then CR LF: a row further down";
}

}  // namespace
