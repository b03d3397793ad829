// The escape interpreter, case by case through AnsiOutput: each case sets a window, an
// attribute and a cursor, writes its bytes (possibly in several writes, possibly changing the
// window between them), and checks the cells it expects changed, that no other cell changed,
// the attribute, the cursor and the saved position.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/AnsiInterpreter.h"
#include "console/AnsiOutput.h"
#include "console/TextConsole.h"
#include "platform/pc/Pc.h"
#include "tests/support/ScreenSnapshot.h"
#include "tests/support/TestMachine.h"

namespace {

// Runs a table of cases against the global console and interpreter state and compares the
// resulting screen cell by cell. Play prepares the machine and performs a case's steps;
// AnsiInterpreterTest checks the outcome against the table, and AnsiPathsTest replays the same
// cases through the other two output settings and compares snapshots. Separate tests cover the
// bell's timing and the parsing of parameter fields. Since the state is global, a run begins with
// StartTestMachine, and the screen is filled with a known character and attribute so that a stray
// write shows.
constexpr uint8_t kFillChar = '.';
// No case expects this attribute, so a cell that was written always differs from an untouched one,
// even if its character were the fill's.
constexpr uint8_t kFillAttr = 0x5A;

struct Step {
  // The constructors are implicit so that a case can list texts and windows side by side in one
  // brace list. This one stops at the first zero byte; a text that contains 00h has to come as a
  // std::string with its length, as in OtherControlsAreGlyphs.
  Step(const char* bytes) : Bytes(bytes) {}
  Step(std::string bytes) : Bytes(std::move(bytes)) {}
  // Leaves Bytes empty; Play looks at Window first and writes nothing for such a step.
  Step(TextWindowRecord window) : Window(window) {}
  std::string Bytes;
  std::optional<TextWindowRecord> Window;  // SetTextWindow instead of a write
};

// Text starting at an absolute cell, all in one attribute.
struct Cells {
  // Counted from 1 on the whole screen, not in the window. The text must fit in its row, because
  // the check moves only the column.
  int Column, Row;
  // Compared byte by byte as glyph codes, so an ESC here means a drawn ESC, not a sequence.
  std::string Text;
  uint8_t Attribute;
};

struct Position {
  int Column, Row;
};

// One row of the table. UpKeepsColumn, for example, starts at column 4, row 4 of a window whose
// top left is 3,2, which is 6,5 on the screen; ESC [2A moves two rows up, so the expected cursor
// is 6,3.
struct AnsiCase {
  // Also becomes the test's name in both suites, so it must be unique and hold only letters,
  // digits and underscores.
  const char* Name;
  TextWindowRecord Window;
  uint8_t Attribute;
  Position Start;  // window-relative
  // Each text is a write of its own, so splitting a sequence over several steps tests what the
  // interpreter carries from one write to the next.
  std::vector<Step> Steps;
  // Must list all cells that change; an empty list states that the screen stays untouched.
  std::vector<Cells> Expected;
  // SgrReverse shows how the bits move: 1;31;44 gives 1Ch, and the reverse swaps the two 3-bit
  // colours but leaves bits 7 and 3 in place, giving 49h.
  uint8_t ExpectedAttribute;
  Position Cursor;  // absolute
  // Relative to the window, unlike Cursor: in kSmall a saved 3,2 is screen cell 5,3. The default
  // 0,0 stands for nothing saved.
  Position Saved = {0, 0};
  // What ESC [m returns to. ESC [0m sets 07h whatever this is, which the cases with 1Eh here tell
  // apart.
  uint8_t Normal = 0x07;
  // When false, sequences are drawn as text: ESC [1m then fills four cells and moves the cursor
  // from column 3 to 7.
  bool AnsiEnabled = true;
};

// Lets GoogleTest print the case's name in a failure instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const AnsiCase& c) {
  return out << c.Name;
}

// Has untouched screen on all four sides, so output that leaves the window at any edge is noticed,
// and is small enough for short texts to wrap and scroll.
const TextWindowRecord kSmall = {3, 2, 12, 5};    // 10 columns, 4 rows
// With 16 rows, ESC [17;1H lies one row too low and is refused, while row 258, cut to 8 bits, is 2
// and lands on screen row 10.
const TextWindowRecord kViewer = {1, 9, 80, 24};  // the viewer's 16 rows
// Used for the wrap at the last cell of the whole screen, where the window's corner is also the
// screen's.
const TextWindowRecord kScreen = {1, 1, 80, 25};

// Adding the ESC separately also keeps it apart from what follows: in a literal, \x1b directly
// before a letter from A to F would be read as one longer hex number.
std::string Esc(const std::string& rest) {
  return "\x1b" + rest;
}
// Erased cells become spaces, which differ from the fill's dots.
std::string Blank(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}
// Every cell of kSmall a space in the attribute.
std::vector<Cells> ClearedSmall(uint8_t attribute) {
  std::vector<Cells> rows;
  // The position and width repeat kSmall's numbers and must change with them.
  for (int row = 2; row <= 5; ++row) rows.push_back({3, row, Blank(10), attribute});
  return rows;
}

// clang-format off
const AnsiCase kCases[] = {
    // Absolute positions count from the window's top-left cell.
    {"PositionRowThenColumn", kViewer, 7, {1, 1}, {Esc("[5;10H")}, {}, 7, {10, 13}},
    {"PositionEmpty", kViewer, 7, {7, 7}, {Esc("[H")}, {}, 7, {1, 9}},
    {"PositionEmptyFields", kViewer, 7, {7, 7}, {Esc("[;H")}, {}, 7, {1, 9}},
    {"PositionZeros", kViewer, 7, {7, 7}, {Esc("[0;0H")}, {}, 7, {1, 9}},
    {"PositionRowOnly", kViewer, 7, {7, 7}, {Esc("[5H")}, {}, 7, {1, 13}},
    {"PositionF", kViewer, 7, {7, 7}, {Esc("[2;3F")}, {}, 7, {3, 10}},
    {"TextAfterPositionInTheSameWrite", kSmall, 7, {1, 1}, {"a" + Esc("[3;4Hb")},
     {{3, 2, "a", 7}, {6, 4, "b", 7}}, 7, {7, 4}},
    {"PositionOutsideRefused", kViewer, 7, {7, 7}, {Esc("[30;90H")}, {}, 7, {7, 15}},
    {"PositionRow17Refused", kViewer, 7, {7, 7}, {Esc("[17;1H")}, {}, 7, {7, 15}},
    {"PositionRowCutTo8Bits", kViewer, 7, {7, 7}, {Esc("[258;4H")}, {}, 7, {4, 10}},
    {"Position256IsZeroAndRefused", kViewer, 7, {7, 7}, {Esc("[256;4H")}, {}, 7, {7, 15}},
    {"PositionTrailingFieldsIgnored", kViewer, 7, {7, 7}, {Esc("[2;3;9;9H")}, {}, 7, {3, 10}},

    // Relative moves: counts below 1 are 1, only the low 8 bits count, clamped into the window.
    {"UpClampsAtTop", kViewer, 7, {5, 5}, {Esc("[99A")}, {}, 7, {5, 9}},
    {"DownClampsAtBottom", kViewer, 7, {5, 5}, {Esc("[99B")}, {}, 7, {5, 24}},
    {"BackClampsAtLeft", kViewer, 7, {5, 5}, {Esc("[255D")}, {}, 7, {1, 13}},
    {"ForwardClampsAtRight", kSmall, 7, {5, 2}, {Esc("[20C")}, {}, 7, {12, 3}},
    {"ForwardZeroIsOne", kViewer, 7, {5, 5}, {Esc("[0C")}, {}, 7, {6, 13}},
    {"ForwardEmptyIsOne", kViewer, 7, {5, 5}, {Esc("[C")}, {}, 7, {6, 13}},
    {"Forward256MovesNothing", kViewer, 7, {5, 5}, {Esc("[256C")}, {}, 7, {5, 13}},
    {"Forward257MovesOne", kViewer, 7, {5, 5}, {Esc("[257C")}, {}, 7, {6, 13}},
    {"Forward65537IsOne", kViewer, 7, {5, 5}, {Esc("[65537C")}, {}, 7, {6, 13}},
    {"Forward65792IsCutTo256", kViewer, 7, {5, 5}, {Esc("[65792C")}, {}, 7, {5, 13}},
    {"Forward40000IsNegativeSoOne", kViewer, 7, {5, 5}, {Esc("[40000C")}, {}, 7, {6, 13}},
    {"ForwardAbove32BitsIsOne", kViewer, 7, {5, 5}, {Esc("[2147483648C")}, {}, 7, {6, 13}},
    {"ForwardLargest32BitIsMinusOne", kViewer, 7, {5, 5}, {Esc("[2147483647C")}, {}, 7, {6, 13}},
    {"ForwardLeadingZeros", kViewer, 7, {5, 5}, {Esc("[000000000000000000003C")}, {}, 7, {8, 13}},
    {"ForwardLeadingSemicolonIsEmptyField", kViewer, 7, {5, 5}, {Esc("[;9C")}, {}, 7, {6, 13}},
    {"UpKeepsColumn", kSmall, 7, {4, 4}, {Esc("[2A")}, {}, 7, {6, 3}},

    // Select graphic rendition.
    {"SgrEmptyRestoresNormal", kSmall, 0x4F, {1, 1}, {Esc("[m")}, {}, 0x1E, {3, 2}, {0, 0}, 0x1E},
    {"SgrZeroSetsSeven", kSmall, 0x4F, {1, 1}, {Esc("[0m")}, {}, 0x07, {3, 2}, {0, 0}, 0x1E},
    {"SgrEmptyFieldSetsSeven", kSmall, 0x4F, {1, 1}, {Esc("[;m")}, {}, 0x07, {3, 2}, {0, 0}, 0x1E},
    {"SgrTrailingSemicolonAddsNoField", kSmall, 0x41, {1, 1}, {Esc("[1;m")}, {}, 0x49, {3, 2}},
    {"SgrLeadingSemicolonIsZero", kSmall, 0x41, {1, 1}, {Esc("[;1m")}, {}, 0x0F, {3, 2}},
    {"SgrColours", kSmall, 7, {1, 1}, {Esc("[1;31;44m")}, {}, 0x1C, {3, 2}},
    {"SgrReverse", kSmall, 7, {1, 1}, {Esc("[1;31;44m") + Esc("[7m")}, {}, 0x49, {3, 2}},
    {"SgrReverseTwice", kSmall, 7, {1, 1}, {Esc("[1;31;44m") + Esc("[7m") + Esc("[7m")},
     {}, 0x1C, {3, 2}},
    {"SgrReverseKeepsBlinkAndIntensity", kSmall, 0x9C, {1, 1}, {Esc("[7m")}, {}, 0xC9, {3, 2}},
    {"SgrConceal", kSmall, 0x1C, {1, 1}, {Esc("[8m")}, {}, 0x11, {3, 2}},
    {"SgrConcealClearsBlinkAndIntensity", kSmall, 0xBC, {1, 1}, {Esc("[8m")}, {}, 0x33, {3, 2}},
    {"Sgr286IsThirty", kSmall, 0x1F, {1, 1}, {Esc("[286m")}, {}, 0x18, {3, 2}},
    {"Sgr40000IsZero", kSmall, 0x1F, {1, 1}, {Esc("[40000m")}, {}, 0x07, {3, 2}},
    {"SgrJustAbove31BitsIsZero", kSmall, 0x12, {1, 1}, {Esc("[2147483649m")}, {}, 0x07, {3, 2}},
    {"SgrAbove32BitsIsZero", kSmall, 0x1F, {1, 1}, {Esc("[99999999999m")}, {}, 0x07, {3, 2}},
    {"SgrBlinkStaysUntilZero", kSmall, 7, {1, 1}, {Esc("[5m") + Esc("[2;31m")}, {}, 0x84, {3, 2}},
    {"SgrSixBlinks", kSmall, 7, {1, 1}, {Esc("[6m")}, {}, 0x87, {3, 2}},
    {"SgrZeroClearsBlink", kSmall, 7, {1, 1}, {Esc("[5;1;0m")}, {}, 0x07, {3, 2}},
    {"SgrEachValueOnTheResultBefore", kSmall, 7, {1, 1}, {Esc("[0;5;1;37;40m")}, {}, 0x8F, {3, 2}},
    {"SgrUnknownValuesIgnored", kSmall, 0x1E, {1, 1}, {Esc("[3;4;9;38;48;90;100m")},
     {}, 0x1E, {3, 2}},
    {"SgrBackgroundKeepsForegroundAndBlink", kSmall, 0x8E, {1, 1}, {Esc("[42m")}, {}, 0xAE, {3, 2}},
    {"SgrAppliesToText", kSmall, 7, {1, 1}, {Esc("[1;33;41mAB") + Esc("[0mC")},
     {{3, 2, "AB", 0x4E}, {5, 2, "C", 0x07}}, 0x07, {6, 2}},

    // Erasing.
    {"EraseDisplay", kSmall, 0x1E, {4, 3}, {Esc("[2J")}, ClearedSmall(0x1E), 0x1E, {3, 2}},
    {"EraseDisplayOtherValuesNothing", kSmall, 0x1E, {4, 3},
     {Esc("[J") + Esc("[0J") + Esc("[1J") + Esc("[3J")}, {}, 0x1E, {6, 4}},
    {"EraseDisplayFirstFieldOnly", kSmall, 0x1E, {4, 3}, {Esc("[2;5J")},
     ClearedSmall(0x1E), 0x1E, {3, 2}},
    {"FormFeedClears", kSmall, 0x20, {4, 3}, {"\f"}, ClearedSmall(0x20), 0x20, {3, 2}},
    {"TextAfterClearInTheSameWrite", kSmall, 0x1E, {4, 3}, {"\fab"},
     {{3, 2, "ab" + Blank(8), 0x1E}, {3, 3, Blank(10), 0x1E}, {3, 4, Blank(10), 0x1E},
      {3, 5, Blank(10), 0x1E}}, 0x1E, {5, 2}},
    {"EraseLine", kSmall, 0x1E, {4, 3}, {Esc("[K")}, {{6, 4, Blank(7), 0x1E}}, 0x1E, {6, 4}},
    {"EraseLineAfterTextInTheSameWrite", kSmall, 0x1E, {1, 1}, {"ab" + Esc("[K")},
     {{3, 2, "ab" + Blank(8), 0x1E}}, 0x1E, {5, 2}},
    {"EraseLineIgnoresParameters", kSmall, 0x1E, {4, 3}, {Esc("[1K")},
     {{6, 4, Blank(7), 0x1E}}, 0x1E, {6, 4}},

    // Save and restore: window-relative, kept across writes and windows.
    {"SaveRestore", kSmall, 7, {3, 2}, {Esc("[s") + Esc("[4;9H") + Esc("[u")},
     {}, 7, {5, 3}, {3, 2}},
    {"TextAfterRestoreInTheSameWrite", kSmall, 7, {3, 2}, {Esc("[s") + "ab" + Esc("[u") + "c"},
     {{5, 3, "cb", 7}}, 7, {6, 3}, {3, 2}},
    {"SaveAfterTextInTheSameWrite", kSmall, 7, {1, 1}, {"ab" + Esc("[s")}, {{3, 2, "ab", 7}}, 7,
     {5, 2}, {3, 1}},
    {"RestoreBeforeSaveNothing", kSmall, 7, {3, 2}, {Esc("[u")}, {}, 7, {5, 3}},
    {"SaveIgnoresParameters", kSmall, 7, {3, 2}, {Esc("[7;7s")}, {}, 7, {5, 3}, {3, 2}},
    {"RestoreAcrossWrites", kSmall, 7, {3, 2}, {Esc("[s"), "xy", Esc("[1;1H"), Esc("[u")},
     {{5, 3, "xy", 7}}, 7, {5, 3}, {3, 2}},
    {"RestoreInTheWindowInForceNow", kSmall, 7, {3, 2}, {Esc("[s"), kViewer, Esc("[u")},
     {}, 7, {3, 10}, {3, 2}},
    {"RestoreOutsideTheNewWindowIgnored", kSmall, 7, {8, 4},
     {Esc("[s"), TextWindowRecord{20, 20, 24, 21}, Esc("[u")}, {}, 7, {20, 20}, {8, 4}},

    // The held-back ESC.
    {"EscThenLetterShowsBoth", kSmall, 7, {1, 1}, {"\x1b" "A"}, {{3, 2, "\x1b" "A", 7}}, 7, {5, 2}},
    {"TwoEscsShowOne", kSmall, 7, {1, 1}, {"\x1b\x1b"}, {{3, 2, "\x1b", 7}}, 7, {4, 2}},
    {"SecondEscIsHeldBackAgain", kSmall, 7, {1, 1}, {"\x1b\x1b" "A"},
     {{3, 2, "\x1b\x1b" "A", 7}}, 7, {6, 2}},
    {"EscThenCrOnlyReturns", kSmall, 7, {5, 2}, {"\x1b\r"}, {}, 7, {3, 3}},
    {"EscThenLineFeedActs", kSmall, 7, {5, 2}, {"\x1b\n"}, {}, 7, {7, 4}},
    {"EscThenTabLosesTheEsc", kSmall, 7, {1, 1}, {"\x1b\t"}, {{3, 2, "\t", 7}}, 7, {4, 2}},
    {"EscHeldAcrossWrites", kSmall, 7, {1, 1}, {"\x1b", "[1;33m", "X"},
     {{3, 2, "X", 0x0E}}, 0x0E, {4, 2}},
    {"EscHeldAcrossWritesThenText", kSmall, 7, {1, 1}, {"\x1b", "Q"},
     {{3, 2, "\x1b" "Q", 7}}, 7, {5, 2}},
    {"SequenceCarriedAcrossWrites", kSmall, 7, {1, 1}, {"ab\x1b[", "3", "CX"},
     {{3, 2, "ab", 7}, {8, 2, "X", 7}}, 7, {9, 2}},
    {"EscBracketWithSequencesOff", kSmall, 7, {1, 1}, {Esc("[1m")},
     {{3, 2, "\x1b[1m", 7}}, 7, {7, 2}, {0, 0}, 7, false},

    // Sequences abandoned: the character that ends them is dropped.
    {"CrAbandonsWithoutReturning", kSmall, 7, {4, 2}, {Esc("[1\rm")}, {{6, 3, "m", 7}}, 7, {7, 3}},
    {"SecondEscAbandonsTheFirst", kSmall, 7, {1, 1}, {Esc("[1") + Esc("[33m") + "Z"},
     {{3, 2, "Z", 0x06}}, 0x06, {4, 2}},
    {"UnknownFinalDropped", kSmall, 7, {1, 1}, {Esc("[?7h")}, {{3, 2, "7h", 7}}, 7, {5, 2}},
    {"LowercaseFDoesNothing", kSmall, 7, {1, 1}, {Esc("[2;5f")}, {}, 7, {3, 2}},
    {"MinusEndsTheSequence", kSmall, 7, {1, 1}, {Esc("[-1m")}, {{3, 2, "1m", 7}}, 7, {5, 2}},
    {"BellInsideASequenceIsDropped", kSmall, 7, {1, 1}, {Esc("[\a")}, {}, 7, {3, 2}},
    {"ParamText255Accepted", kSmall, 7, {1, 1}, {Esc("[" + std::string(254, '0') + "2C")},
     {}, 7, {5, 2}},
    {"ParamText256thDropped", kSmall, 7, {1, 1}, {Esc("[" + std::string(256, '0') + "C")},
     {{3, 2, "C", 7}}, 7, {4, 2}},
    {"EscEndingASequenceIsHeldBack", kSmall, 7, {1, 1}, {Esc("[5") + "\x1b" "A"},
     {{3, 2, "\x1b" "A", 7}}, 7, {5, 2}},

    // Control characters and glyphs.
    {"TabIsAGlyph", kSmall, 7, {1, 1}, {"\t"}, {{3, 2, "\t", 7}}, 7, {4, 2}},
    {"OtherControlsAreGlyphs", kSmall, 7, {1, 1},
     {std::string("\x00\x01\x06\x0b\x0e\x1a\x1c\x1f\x7f\xff", 10)},
     {{3, 2, std::string("\x00\x01\x06\x0b\x0e\x1a\x1c\x1f\x7f\xff", 10), 7}}, 7, {3, 3}},
    {"CarriageReturn", kSmall, 7, {6, 3}, {"\r"}, {}, 7, {3, 4}},
    {"CarriageReturnAtLeft", kSmall, 7, {1, 3}, {"\r"}, {}, 7, {3, 4}},
    {"LineFeedKeepsColumn", kSmall, 7, {6, 2}, {"\n"}, {}, 7, {8, 4}},
    {"LineFeedAtBottomScrollsAndKeepsColumn", kSmall, 0x30, {6, 4}, {"\n"},
     {{3, 5, Blank(10), 0x30}}, 0x30, {8, 5}},
    {"BackspaceMovesLeftErasesNothing", kSmall, 7, {6, 2}, {"\b"}, {}, 7, {7, 3}},
    {"BackspaceAtLeftGoesUp", kSmall, 7, {1, 3}, {"\b"}, {}, 7, {12, 3}},
    {"BackspaceAtTopLeftNothing", kSmall, 7, {1, 1}, {"\b"}, {}, 7, {3, 2}},
    {"BackspaceThenOverwrite", kSmall, 7, {1, 1}, {"ab\bc"}, {{3, 2, "ac", 7}}, 7, {5, 2}},

    // Immediate wrapping and scrolling at the bottom-right cell.
    {"StretchEndingAtTheLastColumnStays", kSmall, 7, {1, 1}, {"012345678"},
     {{3, 2, "012345678", 7}}, 7, {12, 2}},
    {"WrapAtRight", kSmall, 7, {1, 1}, {"0123456789"}, {{3, 2, "0123456789", 7}}, 7, {3, 3}},
    {"WrapContinues", kSmall, 7, {9, 1}, {"abcd"}, {{11, 2, "ab", 7}, {3, 3, "cd", 7}}, 7, {5, 3}},
    {"BottomRightScrollsAtOnce", kSmall, 0x1F, {1, 4}, {"0123456789"},
     {{3, 4, "0123456789", 0x1F}, {3, 5, Blank(10), 0x1F}}, 0x1F, {3, 5}},
    {"FullLineThenCrLfSkipsARow", kSmall, 7, {1, 1}, {"0123456789\r\nX"},
     {{3, 2, "0123456789", 7}, {3, 4, "X", 7}}, 7, {4, 4}},
    {"FullScreenWidthWrap", kScreen, 7, {1, 25}, {std::string(80, 'W')},
     {{1, 24, std::string(80, 'W'), 7}, {1, 25, Blank(80), 7}}, 7, {1, 25}},
    {"OneRowWindowLineFeedBlanks", TextWindowRecord{5, 7, 9, 7}, 0x4E, {3, 1}, {"\n"},
     {{5, 7, Blank(5), 0x4E}}, 0x4E, {7, 7}},
    {"OneRowWindowWrapBlanks", TextWindowRecord{5, 7, 9, 7}, 0x4E, {4, 1}, {"ab"},
     {{5, 7, Blank(5), 0x4E}}, 0x4E, {5, 7}},
    {"OneCellWindow", TextWindowRecord{40, 12, 40, 12}, 0x2E, {1, 1}, {"Q"},
     {{40, 12, " ", 0x2E}}, 0x2E, {40, 12}},
    {"CursorForwardKeepsArtInPlace", kSmall, 7, {1, 1}, {"a" + Esc("[3Cb") + Esc("[20Cc")},
     {{3, 2, "a", 7}, {7, 2, "b", 7}, {12, 2, "c", 7}}, 7, {3, 3}},
};
// clang-format on

// Sets up the case's window, attribute and cursor on a filled screen and plays its steps.
void Play(const AnsiCase& c, bool direct, bool snowGuard) {
  // Comes first, so that nothing a previous case left in the shared state reaches this one.
  StartTestMachine();
  FillScreen(kFillChar, kFillAttr);
  Console.NormalAttribute = c.Normal;
  Console.DirectScreenWrites = direct;
  Console.SnowGuard = snowGuard;
  AnsiInterpreter.AnsiEnabled = c.AnsiEnabled;
  SetTextWindow(c.Window.Left, c.Window.Top, c.Window.Right, c.Window.Bottom);
  // The assertion leaves only Play, which therefore has to return void; the calling test goes on
  // with its own checks.
  ASSERT_EQ(Console.TextWindow.Left, c.Window.Left) << "window refused";
  // The start is relative to the window, so the window has to be set before this.
  MoveCursor(static_cast<uint8_t>(c.Start.Column), static_cast<uint8_t>(c.Start.Row));
  // Set last, so the steps begin with the case's attribute whatever the setup calls did to it.
  Console.TextAttribute = c.Attribute;
  for (const Step& step : c.Steps) {
    if (step.Window) {
      SetTextWindow(step.Window->Left, step.Window->Top, step.Window->Right, step.Window->Bottom);
    } else {
      AnsiWrite(step.Bytes);
    }
  }
}

class AnsiInterpreterTest : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiInterpreterTest, Case) {
  const AnsiCase& c = GetParam();
  // Direct writes without the snow guard are the baseline; AnsiPathsTest compares the other two
  // settings with it.
  Play(c, true, false);

  // One flag a screen cell, indexed from 0 by row and then column: column 3, row 2 is flag 82.
  std::vector<bool> expected(80 * 25, false);
  for (const Cells& cells : c.Expected) {
    for (size_t i = 0; i < cells.Text.size(); ++i) {
      int column = cells.Column + static_cast<int>(i);
      expected[static_cast<size_t>((cells.Row - 1) * 80 + column - 1)] = true;
      // The cast matters for glyphs from 80h up, since a signed char FFh would otherwise compare
      // as -1.
      EXPECT_EQ(CellChar(column, cells.Row), static_cast<uint8_t>(cells.Text[i]))
          << "character at " << column << "," << cells.Row;
      EXPECT_EQ(CellAttr(column, cells.Row), cells.Attribute)
          << "attribute at " << column << "," << cells.Row;
    }
  }
  // The cells left unflagged must still hold the fill, which catches writes outside the window as
  // well as unexpected ones inside it.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (expected[static_cast<size_t>((row - 1) * 80 + column - 1)]) continue;
      EXPECT_EQ(CellChar(column, row), kFillChar) << "changed: " << column << "," << row;
      EXPECT_EQ(CellAttr(column, row), kFillAttr) << "changed: " << column << "," << row;
    }
  }
  EXPECT_EQ(Console.TextAttribute, c.ExpectedAttribute);
  int column, row;
  // The cursor is read in two ways, here and from the BIOS record below, because the two can drift
  // apart if output updates just one of them.
  CursorAt(column, row);
  EXPECT_EQ(column, c.Cursor.Column);
  EXPECT_EQ(row, c.Cursor.Row);
  uint8_t biosColumn, biosRow;
  ReadCursorPosition(biosColumn, biosRow);
  EXPECT_EQ(biosColumn, c.Cursor.Column) << "the BIOS record and the hardware cursor differ";
  EXPECT_EQ(biosRow, c.Cursor.Row);
  // The saved position stays relative to the window even after a later step has changed the
  // window, as RestoreInTheWindowInForceNow expects.
  EXPECT_EQ(AnsiInterpreter.SavedColumn, c.Saved.Column);
  EXPECT_EQ(AnsiInterpreter.SavedRow, c.Saved.Row);
}

INSTANTIATE_TEST_SUITE_P(Table, AnsiInterpreterTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AnsiCase>& param) {
                           // Names the instance after its case rather than by its index, so a
                           // failing case can be found and run by name.
                           return std::string(param.param.Name);
                         });

// The same cases through the BIOS path and with a store per retrace give the same screens.
class AnsiPathsTest : public ::testing::TestWithParam<AnsiCase> {};

ScreenSnapshot RunCase(const AnsiCase& c, bool direct, bool snowGuard) {
  // Starts the machine anew, so two runs of a case do not influence each other.
  Play(c, direct, snowGuard);
  return TakeScreenSnapshot();
}

void ExpectSame(const ScreenSnapshot& a, const ScreenSnapshot& b) {
  // An empty text means no difference; otherwise the text itself appears in the failure.
  EXPECT_EQ(SnapshotDifference(a, b), "");
  // Checks the second snapshot, which both callers use for the variant under test rather than the
  // baseline.
  EXPECT_TRUE(b.InterruptsEnabled);
}

TEST_P(AnsiPathsTest, BiosPathGivesTheSameScreen) {
  // C++ leaves open which argument is evaluated first; that does no harm here, as each run sets up
  // everything it needs and returns its own snapshot.
  ExpectSame(RunCase(GetParam(), true, false), RunCase(GetParam(), false, false));
}

TEST_P(AnsiPathsTest, RetraceWaitsGiveTheSameScreen) {
  // Both runs write directly; only the snow guard differs, so a difference points to the retrace
  // waits.
  ExpectSame(RunCase(GetParam(), true, false), RunCase(GetParam(), true, true));
}

INSTANTIATE_TEST_SUITE_P(Table, AnsiPathsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AnsiCase>& param) {
                           return std::string(param.param.Name);
                         });

TEST(AnsiInterpreterBell, SoundsFor100MillisecondsAt440Hertz) {
  StartTestMachine();
  FillScreen(kFillChar, kFillAttr);
  MoveCursor(5, 5);
  // Time is taken from the test host's own clock in microseconds, so the check can ask for exactly
  // 100000.
  int64_t before = TheTestHost.Now;
  AnsiWrite("\a");
  EXPECT_EQ(TheTestHost.Now - before, 100000);
  // Integer division rounds down, so the expected divisor is 2711. It can still be read after the
  // bell because stopping the tone leaves it in place.
  EXPECT_EQ(Pc.Timer2Divisor, 1193181 / 440);
  EXPECT_EQ(SpeakerFrequency(), 0.0) << "the tone stops after the pause";
  int column, row;
  CursorAt(column, row);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 5);
  // The bell is carried out, not drawn: neither its row nor the cursor changes.
  EXPECT_EQ(RowText(5), std::string(80, '.'));
}

// A host that looks at the screen while the bell's tone sounds.
class WatchingHost : public TestHost {
 public:
  // Looks before passing the call on, while the tone is still sounding. Sleeps without a tone are
  // ignored, and the base class still does the actual waiting.
  void SleepUntil(int64_t micros) override {
    if (SpeakerFrequency() > 0) CursorAt(SeenColumn, SeenRow);
    TestHost::SleepUntil(micros);
  }
  // Stay 0 if no sleep happens during a tone, which no cursor position matches, so a silent bell
  // fails the test too.
  int SeenColumn = 0, SeenRow = 0;
};

TEST(AnsiInterpreterBell, CursorIsInPlaceWhileTheToneSounds) {
  StartTestMachine();
  WatchingHost host;
  AttachHost(&host);
  // Text and bell go in one write on purpose: the three letters must have moved the cursor from
  // column 1 to 4 before the tone starts, not after the write ends.
  AnsiWrite("abc\a");
  // The watching host is a local variable, so the global one has to be attached again before this
  // function returns.
  AttachHost(&TheTestHost);
  EXPECT_EQ(host.SeenColumn, 4);
  EXPECT_EQ(host.SeenRow, 1);
}

struct ParamCase {
  const char* Text;
  // A field ends at a semicolon or at the end of the text. A leading semicolon gives a 0 first,
  // but a trailing one adds nothing: ;1 gives 0 and 1, while 1; gives only 1.
  std::vector<int> Values;  // the results of NextParam until the text is empty
};

TEST(NextParam, FieldsAndRanges) {
  // Values that fit in 31 bits are cut to a signed 16-bit number: 40000 becomes 40000 - 65536 =
  // -25536, and 2147483647 becomes -1. Larger ones read as 0 instead of being cut, which is why
  // 2147483649 gives 0 and not 1. Leading zeros do not count towards the size.
  const ParamCase cases[] = {
      {"", {}},
      {"5", {5}},
      {"1;", {1}},
      {";1", {0, 1}},
      {";;", {0, 0}},
      {"1;;2", {1, 0, 2}},
      {"65536", {0}},
      {"65537", {1}},
      {"40000", {-25536}},
      {"32767;32768", {32767, -32768}},
      {"2147483647", {-1}},
      {"2147483648", {0}},
      {"99999999999999999999;7", {0, 7}},
      {"2147483649", {0}},
      {"4294967297", {0}},
      {"0000000000000000000000000000042", {42}},
  };
  for (const ParamCase& c : cases) {
    // NextParam takes the field it reads off the front of the text, so each case works on its own
    // copy.
    ShortString text = MakeShortString(c.Text);
    // The limit of 10 values in the loop below ends the test with a failure, not a hang, should
    // NextParam stop shortening the text.
    std::vector<int> values;
    while (text.Length > 0 && values.size() < 10) values.push_back(NextParam(text));
    EXPECT_EQ(values, c.Values) << c.Text;
    // The text is used up here, so this covers a call with no field left, also for the cases that
    // had fields.
    EXPECT_EQ(NextParam(text), 0) << "an empty text reads as 0";
  }
}

}  // namespace
