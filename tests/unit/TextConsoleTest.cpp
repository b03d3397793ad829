// The text console where its behaviour is subtle: refused windows, window-relative cursor
// moves, ConsoleOutput's control characters, wrapping and scrolling at the bottom-right cell,
// attribute arithmetic, extended keys, the text mode reset, tones and the Ctrl-Break stop.
#include "console/TextConsole.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/System.h"
#include "platform/pc/Pc.h"
#include "tests/support/TestMachine.h"

namespace {

// Drives the text console through its public calls, then reads back the emulated machine's cells,
// attributes, cursor and clock to see what really happened. ExpectCursor compares absolute screen
// positions counted from 1, whereas MoveCursor, CursorColumn and CursorRow count from the top left
// of the current window, so many expectations add the window's origin. The tests change the
// globals Console, Pc and TheTestHost, so StartTestMachine has to run before each of them. SetUp
// does that for the fixture, and the tests outside it make the call themselves, the death tests
// inside the child process that is expected to exit.
class TextConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { StartTestMachine(); }
  static void ExpectCursor(int column, int row) {
    int c, r;
    CursorAt(c, r);
    EXPECT_EQ(c, column);
    EXPECT_EQ(r, row);
  }
};

TEST_F(TextConsoleTest, WindowPutsTheCursorAtItsTopLeft) {
  SetTextWindow(1, 9, 80, 24);
  ExpectCursor(1, 9);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
  // The window covers screen rows 9 to 24, so its row 16 is screen row 9 + 16 - 1 = 24, the last
  // one. Row 17 would be screen row 25, outside the window, and leaves the cursor where it was.
  MoveCursor(1, 16);
  ExpectCursor(1, 24);
  MoveCursor(1, 17);
  ExpectCursor(1, 24);
}

TEST_F(TextConsoleTest, WindowsThatDoNotFitAreRefused) {
  // Bounds count from 1 and are inclusive. The cases are left past right, top past bottom, a zero
  // left, a zero top, a right edge past 80, a bottom past 25, and a one-cell window wholly off the
  // screen.
  const TextWindowRecord refused[] = {
      {41, 8, 12, 21}, {1, 10, 80, 9}, {0, 1, 80, 25}, {1, 0, 80, 25},
      {1, 1, 81, 25},  {1, 1, 80, 26}, {81, 1, 81, 1},
  };
  for (const TextWindowRecord& w : refused) {
    // A good window and a cursor away from its corner are set before each case, because a refused
    // call must leave both alone. Window position 3,4 is screen 14,11; a call that only homed the
    // cursor would show 12,8.
    SetTextWindow(12, 8, 41, 21);
    MoveCursor(3, 4);
    SetTextWindow(w.Left, w.Top, w.Right, w.Bottom);
    EXPECT_EQ(Console.TextWindow.Left, 12);
    EXPECT_EQ(Console.TextWindow.Top, 8);
    EXPECT_EQ(Console.TextWindow.Right, 41);
    EXPECT_EQ(Console.TextWindow.Bottom, 21);
    ExpectCursor(14, 11);
  }
  // A single cell is still a window, even in the last corner of the screen.
  SetTextWindow(80, 25, 80, 25);
  ExpectCursor(80, 25);
}

TEST_F(TextConsoleTest, CursorMovesAreWindowRelative) {
  SetTextWindow(12, 8, 41, 21);
  struct Move {
    int Column, Row;
    int ExpectColumn, ExpectRow;  // absolute
  };
  // An impossible move is ignored as a whole, not clamped. After 30,14 has put the cursor at
  // 41,21, the move to 31,1 leaves it there, where clamping the column alone would give 41,8. The
  // last entry shows that a good move still works after the refused ones.
  const Move moves[] = {
      {1, 1, 12, 8},  {30, 14, 41, 21}, {31, 1, 41, 21},    {1, 15, 41, 21},
      {0, 5, 41, 21}, {5, 0, 41, 21},   {255, 255, 41, 21}, {2, 3, 13, 10},
  };
  for (const Move& m : moves) {
    MoveCursor(static_cast<uint8_t>(m.Column), static_cast<uint8_t>(m.Row));
    ExpectCursor(m.ExpectColumn, m.ExpectRow);
  }
  EXPECT_EQ(CursorColumn(), 2);
  EXPECT_EQ(CursorRow(), 3);
}

TEST_F(TextConsoleTest, EightyCharactersOnTheLastRowScrollTheScreen) {
  ConsoleWrite("top");
  MoveCursor(1, 25);
  // The 80th character fills column 80 of row 25, and the wrap scrolls at once without waiting for
  // another character. The row of x is therefore found on row 24.
  ConsoleWrite(std::string(80, 'x'));
  EXPECT_EQ(RowText(24), std::string(80, 'x'));
  EXPECT_EQ(RowText(25), std::string(80, ' '));
  EXPECT_EQ(RowText(1, 1, 3), "   ") << "row 1 scrolled away";
  ExpectCursor(1, 25);
}

TEST_F(TextConsoleTest, WriteLineScrollsAtTheBottomAndWriteDoesNot) {
  SetTextWindow(1, 9, 80, 24);
  MoveCursor(1, 16);
  ConsoleWrite("status");
  EXPECT_EQ(RowText(24, 1, 6), "status");
  ExpectCursor(7, 24);
  MoveCursor(1, 16);
  ConsoleWriteLine("status");
  EXPECT_EQ(RowText(23, 1, 6), "status");
  EXPECT_EQ(RowText(24, 1, 6), "      ");
  ExpectCursor(1, 24);
}

TEST_F(TextConsoleTest, StoringInTheBottomRightCellScrollsTheWindowAtOnce) {
  FillScreen('.', 0x07);
  SetTextWindow(5, 3, 9, 4);
  // Window position 4,2 is screen 8,4, so 'a' lands in column 8 and 'b' in column 9, the
  // bottom-right cell of the window.
  MoveCursor(4, 2);
  Console.TextAttribute = 0x1F;
  ConsoleWrite("ab");
  EXPECT_EQ(RowText(3, 5, 9), "...ab");
  EXPECT_EQ(RowText(4, 5, 9), "     ");
  // The row opened by the scroll takes the current attribute, not the 0x07 the screen was filled
  // with.
  EXPECT_EQ(CellAttr(5, 4), 0x1F);
  EXPECT_EQ(RowText(4, 4, 4) + RowText(4, 10, 10), "..") << "outside the window";
  EXPECT_EQ(RowText(2, 5, 9), ".....");
  ExpectCursor(5, 4);
}

TEST_F(TextConsoleTest, BackspaceCarriageReturnAndLineFeed) {
  SetTextWindow(11, 5, 20, 7);
  ConsoleWrite("\b");
  ExpectCursor(11, 5);  // backspace at the left edge does nothing
  ConsoleWrite("abc\b\b");
  ExpectCursor(12, 5);
  EXPECT_EQ(RowText(5, 11, 13), "abc") << "nothing erased";
  ConsoleWrite("\n");
  ExpectCursor(12, 6);  // line feed keeps the column
  // The cursor is on row 6, so the first line feed reaches row 7, the window's last, and the
  // second has to scroll.
  ConsoleWrite("\n\n");
  ExpectCursor(12, 7);
  EXPECT_EQ(RowText(5, 11, 13), "   ") << "the second line feed at the bottom scrolled";
  // The line pushed out of the window is dropped and does not move up into row 4.
  EXPECT_EQ(RowText(4, 11, 13), "   ");
  ConsoleWrite("\r");
  ExpectCursor(11, 7);
}

TEST_F(TextConsoleTest, BellBeepsWithoutMovingAndOtherControlsAreGlyphs) {
  MoveCursor(3, 2);
  int64_t before = TheTestHost.Now;
  ConsoleWrite("\a");
  EXPECT_GT(TheTestHost.Now, before) << "the BIOS beep sounds for a while";
  ExpectCursor(3, 2);
  EXPECT_EQ(RowText(2, 3, 3), " ");
  // The length is given because the text starts with a zero byte, which would otherwise end it at
  // once.
  ConsoleWrite(std::string("\x00\t\f\x1a\x1b", 5));
  EXPECT_EQ(RowText(2, 3, 7), std::string("\x00\t\f\x1a\x1b", 5));
  ExpectCursor(8, 2);
}

TEST_F(TextConsoleTest, CursorPlacedRightOfTheWindowStillTakesACharacter) {
  SetTextWindow(1, 1, 20, 25);
  // PlaceCursor takes screen coordinates and is not held to the window. The 'x' is stored at
  // column 30, and only then does the cursor, past the right edge at 20, wrap to column 1 of row 6
  // for the 'y'.
  PlaceCursor(30, 5);
  ConsoleWrite("xy");
  EXPECT_EQ(CellChar(30, 5), 'x');
  EXPECT_EQ(CellChar(1, 6), 'y');
  ExpectCursor(2, 6);
}

TEST_F(TextConsoleTest, ClearingUsesTheAttributeAndStaysInTheWindow) {
  FillScreen('.', 0x07);
  SetTextWindow(5, 3, 9, 4);
  Console.TextAttribute = 0x2A;
  // Window position 3,2 is screen 7,4. Clearing to the line end blanks columns 7 to 9, spares the
  // dot in column 10 and leaves the cursor in place, while ClearWindow also homes it.
  MoveCursor(3, 2);
  ClearToLineEnd();
  EXPECT_EQ(RowText(4, 4, 10), "...   .");
  EXPECT_EQ(CellAttr(7, 4), 0x2A);
  ExpectCursor(7, 4);
  ClearWindow();
  EXPECT_EQ(RowText(3, 4, 10), ".     .");
  EXPECT_EQ(RowText(4, 4, 10), ".     .");
  EXPECT_EQ(CellAttr(5, 3), 0x2A);
  ExpectCursor(5, 3);
}

TEST_F(TextConsoleTest, AttributeArithmetic) {
  struct Case {
    uint8_t Start;
    bool Foreground;
    uint8_t Colour;
    uint8_t Result;
  };
  // The low four bits are the foreground, bits 4 to 6 the background and bit 7 the blink. A
  // foreground of 16 or more sets blink and a smaller one clears it: 31 on 0x9F keeps 0x9F, 15
  // gives 0x1F. A background uses only its low three bits and keeps the blink: 9 on 0x8F counts as
  // 1 and gives 0x9F.
  const Case cases[] = {
      {0x9F, true, 15, 0x1F}, {0x9F, true, 31, 0x9F},  {0x70, true, 4, 0x74},
      {0x07, true, 16, 0x80}, {0x7F, true, 255, 0xFF}, {0x8F, false, 9, 0x9F},
      {0x0F, false, 4, 0x4F}, {0xFF, false, 0, 0x8F},
  };
  for (const Case& c : cases) {
    Console.TextAttribute = c.Start;
    if (c.Foreground) {
      SetForeground(c.Colour);
    } else {
      SetBackground(c.Colour);
    }
    EXPECT_EQ(Console.TextAttribute, c.Result)
        << std::hex << int(c.Start) << (c.Foreground ? " fg " : " bg ") << std::dec
        << int(c.Colour);
  }
  Console.TextAttribute = 0x4E;
  UseNormalAttribute();
  EXPECT_EQ(Console.TextAttribute, Console.NormalAttribute);
}

TEST(TextConsoleStart, NormalAttributeIsTheCellUnderTheCursorWithoutBlink) {
  StartTestMachine();
  // Cells are a character byte followed by an attribute byte, so index 1 is the attribute of the
  // top-left cell. Dropping bit 7 turns 0x9E into 0x1E.
  Pc.TextMemory[1] = 0x9E;
  Console = ConsoleState{};
  StartConsole();
  EXPECT_EQ(Console.NormalAttribute, 0x1E);
  EXPECT_EQ(Console.TextAttribute, 0x1E);
  EXPECT_TRUE(Console.StopOnBreak);
  EXPECT_TRUE(Console.DirectScreenWrites);
  EXPECT_FALSE(Console.SnowGuard);
  EXPECT_EQ(Console.ScreenColumns, 80);
  EXPECT_EQ(Console.ScreenRows, 25);
  EXPECT_EQ(Console.CurrentTextMode, 3);
}

TEST(TextConsoleStart, GraphicsModeIsReplacedByModeThree) {
  StartTestMachine();
  Registers r;
  // AH is 0, the BIOS mode set, and AL is 0x13, the 320x200 graphics mode.
  r.ax = 0x0013;
  CallInterrupt(0x10, r);
  Console = ConsoleState{};
  StartConsole();
  EXPECT_EQ(Pc.Vga.Mode, 3);
}

TEST_F(TextConsoleTest, ExtendedKeysComeInTwoHalves) {
  PushKeystroke('a', 0x1E);
  PushKeystroke(0, 0x48);
  // Only a zero character makes a key come in two halves. Here 0xE0 is returned alone and its scan
  // code 0x50 is not delivered.
  PushKeystroke(0xE0, 0x50);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(NextKey(), 'a');
  EXPECT_EQ(NextKey(), 0);
  EXPECT_TRUE(KeyWaiting()) << "the scan code is pending";
  EXPECT_EQ(NextKey(), 0x48);
  EXPECT_EQ(NextKey(), 0xE0) << "a non-zero character is the whole key";
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(TextConsoleTest, CtrlBreakWithTheStopOffIsKeyThree) {
  Console.StopOnBreak = false;
  PressCtrlBreak();
  EXPECT_FALSE(Console.BreakPending);
  EXPECT_EQ(NextKey(), 3);
  EXPECT_FALSE(KeyWaiting());
  ConsoleWrite("on");
  EXPECT_EQ(RowText(1, 1, 2), "on");
}

// The exit action shows what the screen holds when the program stops.
void ReportScreen() {
  int column, row;
  CursorAt(column, row);
  // The report goes to stderr because that is the stream EXPECT_EXIT matches against its pattern.
  std::fprintf(stderr, "row 1 [%s] row 2 [%s] cursor %d,%d keys %s\n", RowText(1, 1, 8).c_str(),
               RowText(2, 1, 8).c_str(), column, row, KeyBufferEmpty() ? "none" : "left");
}

TEST(TextConsoleDeathTest, CtrlBreakStopsAtTheNextKeyRead) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The break wins over the 'x' queued before it: NextKey does not return, "^C" follows the text,
  // the cursor moves to the start of row 2 and the key buffer is empty when the exit action runs.
  EXPECT_EXIT(
      {
        StartTestMachine();
        AddExitAction(ReportScreen);
        ConsoleWrite("menu");
        PushKeystroke('x', 0x2D);
        PressCtrlBreak();
        NextKey();
      },
      ::testing::ExitedWithCode(255),
      "row 1 \\[menu\\^C  \\] row 2 \\[        \\] cursor 1,2 keys none");
}

TEST(TextConsoleDeathTest, CtrlBreakStopsAfterTheNextWrite) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The 'x' is queued after the break this time, so the buffer must be emptied by the stop and not
  // just by the key press. Both letters appear before "^C", which shows that the write finishes
  // first.
  EXPECT_EXIT(
      {
        StartTestMachine();
        AddExitAction(ReportScreen);
        PressCtrlBreak();
        PushKeystroke('x', 0x2D);
        ConsoleWrite("ab");
      },
      ::testing::ExitedWithCode(255), "row 1 \\[ab\\^C    \\] .* keys none");
}

TEST_F(TextConsoleTest, ResetTextModeRestoresTheStartState) {
  SetTextWindow(12, 8, 41, 21);
  Console.TextAttribute = 0x4F;
  Console.DirectScreenWrites = false;
  ConsoleWrite("something");
  ResetTextMode(3);
  EXPECT_EQ(Console.TextAttribute, Console.NormalAttribute);
  EXPECT_EQ(Console.TextWindow.Left, 1);
  EXPECT_EQ(Console.TextWindow.Top, 1);
  EXPECT_EQ(Console.TextWindow.Right, 80);
  EXPECT_EQ(Console.TextWindow.Bottom, 25);
  EXPECT_TRUE(Console.DirectScreenWrites);
  EXPECT_EQ(RowText(8), std::string(80, ' '));
  ExpectCursor(1, 1);
  ResetTextMode(0x13);
  EXPECT_EQ(Pc.Vga.Mode, 3) << "modes other than 0 to 3 and 7 become 3";
  EXPECT_EQ(Console.CurrentTextMode, 3);
}

TEST_F(TextConsoleTest, BiosPathWritesTheSameCells) {
  Console.DirectScreenWrites = false;
  SetTextWindow(5, 3, 9, 4);
  Console.TextAttribute = 0x1F;
  // Five letters fill row 3 and "fg" starts row 4. The carriage return goes back to column 5,
  // where 'Z' replaces the 'f'.
  ConsoleWrite("abcdefg\rZ");
  EXPECT_EQ(RowText(3, 5, 9), "abcde");
  EXPECT_EQ(RowText(4, 5, 9), "Zg   ");
  EXPECT_EQ(CellAttr(6, 4), 0x1F);
  ExpectCursor(6, 4);
}

TEST_F(TextConsoleTest, TonesAndPauses) {
  // The divisor would be 1193181 / 18 = 66287, too large for the timer's 16 bits, so the speaker
  // stays silent.
  StartTone(18);
  EXPECT_EQ(SpeakerFrequency(), 0.0);
  StartTone(440);
  EXPECT_EQ(Pc.Timer2Divisor, 1193181 / 440);
  // The division is cut to 2711, which really sounds at about 440.13 Hz, hence the tolerance.
  EXPECT_NEAR(SpeakerFrequency(), 440.0, 0.2);
  StartTone(1000);
  EXPECT_EQ(Pc.Timer2Divisor, 1193);
  StopTone();
  EXPECT_EQ(SpeakerFrequency(), 0.0);
  int64_t before = TheTestHost.Now;
  Pause(0);
  EXPECT_EQ(TheTestHost.Now, before);
  Pause(500);
  // Pause takes milliseconds and the host clock counts microseconds.
  EXPECT_EQ(TheTestHost.Now - before, 500000);
}

}  // namespace
