// iCE colours: the header marker that asks for them, the toggle-blink service on the machines
// whose BIOS has it, and attribute bit 7 drawn as a bright background by the window's and the
// terminal's renderers while blinking is off (and blinking again after a mode set).
#include <gtest/gtest.h>

#include <string>

#include "app/Catalog.h"
#include "gfx/Blink.h"
#include "host/terminal/TerminalCells.h"
#include "platform/pc/AttributeMode.h"
#include "platform/pc/Render.h"
#include "tests/support/TestMachine.h"

namespace {

TEST(IceMarker, OnlyTheExactWordRightAfterTheClosingQuote) {
  struct Case {
    const char* Line;
    bool Ice;
  } cases[] = {
      {"@@DESCRIPT \"Bright\" lumivox:ice-colours", true},
      {"@@descript \"Bright\" lumivox:ice-colours by someone", true},
      {"@@DESCRIPT \"Bright\"", false},
      {"@@DESCRIPT \"Bright\" iCE colours", false},
      {"@@DESCRIPT \"Bright\"  lumivox:ice-colours", false},
      {"@@DESCRIPT \"Bright\" lumivox:ice-coloursx", false},
      {"@@DESCRIPT \"Bright\" LUMIVOX:ICE-COLOURS", false},
      {"@@DESCRIPT \"lumivox:ice-colours\"", false},
      {"@@DESCRIPT \"Bright lumivox:ice-colours", false},
      {"lumivox:ice-colours \"Bright\"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasIceMarker(MakeShortString(c.Line)), c.Ice) << c.Line;
  }
}

TEST(ToggleBlink, TheServiceSwitchesBitSevenOnEgaAndVgaOnly) {
  for (const char* display : {"vga", "ega", "vga-mono", "cga", "mda"}) {
    SCOPED_TRACE(display);
    StartTestMachine(ProfileOf(std::string("display=") + display));
    EXPECT_TRUE(BlinkEnabled());
    SetBlinking(false);
    bool answers = std::string(display) != "cga" && std::string(display) != "mda";
    EXPECT_EQ(BlinkEnabled(), !answers);
    SetBlinking(true);
    EXPECT_TRUE(BlinkEnabled());
    SetBlinking(false);
    Registers r;
    r.ax = 0x0003;
    CallInterrupt(0x10, r);
    EXPECT_TRUE(BlinkEnabled()) << "a mode set blinks again";
  }
}

TEST(ToggleBlink, RenderersDrawBitSevenAsABrightBackgroundWhileOff) {
  StartTestMachine();
  // A blinking 'A' in light red on blue: with blinking off, light red on light blue, steady.
  Pc.TextMemory[0] = 'A';
  Pc.TextMemory[1] = static_cast<char>(0x9C);
  const int64_t hidden = static_cast<int64_t>(FrameStartMicros(16));  // the blink's off phase
  Frame frame;
  CellPicture cells;
  RenderDisplay(frame, hidden);
  EXPECT_EQ(frame.Pixels[0], PaletteColourRgb(1)) << "blinking: the dark blue background";
  ComposeTextScreen(cells, hidden);
  EXPECT_TRUE(cells.Blinks);
  EXPECT_EQ(cells.Cells[0].Glyph, U' ') << "the blink's hidden phase";

  SetBlinking(false);
  RenderDisplay(frame, hidden);
  EXPECT_EQ(frame.Pixels[0], PaletteColourRgb(9)) << "the light blue background";
  bool foreground = false;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 9; ++x) foreground |= frame.Pixels[y * 720 + x] == PaletteColourRgb(12);
  }
  EXPECT_TRUE(foreground) << "the glyph shows in every phase";
  ComposeTextScreen(cells, hidden);
  EXPECT_FALSE(cells.Blinks);
  EXPECT_EQ(cells.Cells[0].Glyph, U'A');
  EXPECT_EQ(cells.Cells[0].Background, PaletteColourRgb(9));
  DisplayInputs off, on;
  CaptureDisplayInputs(off, hidden);
  SetBlinking(true);
  CaptureDisplayInputs(on, hidden);
  EXPECT_NE(off.Bytes, on.Bytes) << "the window redraws when the bit changes";
}

}  // namespace
