// The cursor shape on the emulated machines: hidden by HideCursor, an underline on the cell's
// two bottom scan lines by RestoreCursor, by the character height each display gives.
#include <gtest/gtest.h>

#include "console/TextConsole.h"
#include "machine/CursorShape.h"
#include "tests/support/TestMachine.h"

namespace {

struct CursorCase {
  const char* Machine;
  uint16_t Height;
};
void PrintTo(const CursorCase& c, std::ostream* os) {
  *os << c.Machine;
}

class RestoreCursorTest : public ::testing::TestWithParam<CursorCase> {};

TEST_P(RestoreCursorTest, UnderlinesTheTwoBottomScanLines) {
  StartTestMachine(ProfileOf(GetParam().Machine));
  MoveCursor(5, 3);
  HideCursor();
  HideCursor();
  EXPECT_EQ(Pc.Vga.Crtc[0x0A], 0x20);
  EXPECT_EQ(CharacterHeight(), GetParam().Height);
  RestoreCursor();
  EXPECT_EQ(Pc.Vga.Crtc[0x0A], GetParam().Height - 2);
  EXPECT_EQ(Pc.Vga.Crtc[0x0B], GetParam().Height - 1);
  int column, row;
  CursorAt(column, row);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, RestoreCursorTest,
    ::testing::Values(CursorCase{"display=vga", 16}, CursorCase{"display=vga-mono", 16},
                      CursorCase{"display=ega", 14}, CursorCase{"display=ega-mono", 14},
                      CursorCase{"display=cga", 8}, CursorCase{"display=mcga", 8},
                      CursorCase{"display=mda", 14}, CursorCase{"display=hercules", 14}));

}  // namespace
