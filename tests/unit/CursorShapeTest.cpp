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
  uint8_t Start, End;  // the scan lines the CRT controller gets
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
  EXPECT_EQ(Pc.Vga.Crtc[0x0A], GetParam().Start);
  EXPECT_EQ(Pc.Vga.Crtc[0x0B], GetParam().End);
  int column, row;
  CursorAt(column, row);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, RestoreCursorTest,
    // The VGA BIOS's cursor emulation moves lines 14-15 of a 16-line cell up by one.
    ::testing::Values(
        CursorCase{"display=vga", 16, 13, 14}, CursorCase{"display=vga-mono", 16, 13, 14},
        CursorCase{"display=ega", 14, 12, 13}, CursorCase{"display=ega-mono", 14, 12, 13},
        CursorCase{"display=cga", 8, 6, 7}, CursorCase{"display=mcga", 8, 6, 7},
        CursorCase{"display=mda", 14, 12, 13}, CursorCase{"display=hercules", 14, 12, 13}));

// Shapes given for 8-line cells, as a VGA BIOS shows them in its 16-line cells; the shape as
// given stays in the BIOS data area and comes back from function 03h.
TEST(CursorEmulation, VgaBiosScalesCgaShapesOntoSixteenLineCells) {
  const struct {
    uint16_t Given;
    int Start, End;
  } cases[] = {
      {0x0607, 13, 14}, {0x0007, 0, 15}, {0x0E0F, 13, 14}, {0x0507, 12, 14},  {0x0307, 8, 15},
      {0x0103, 1, 3},   {0x0701, 1, 15}, {0x0700, 7, 0},   {0x2000, 0x20, 0}, {0x0D0E, 13, 14},
  };
  StartTestMachine(ProfileOf("display=vga"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Given);
    Registers r;
    r.SetAh(0x01);
    r.cx = c.Given;
    CallInterrupt(0x10, r);
    EXPECT_EQ(Pc.Vga.Crtc[0x0A], c.Start);
    EXPECT_EQ(Pc.Vga.Crtc[0x0B], c.End);
    Registers q;
    q.SetAh(0x03);
    CallInterrupt(0x10, q);
    EXPECT_EQ(q.cx, c.Given);
  }
}

}  // namespace
