// Drawing the emulated display: 9-dot cells and the ninth column, colours through the palette
// registers and the Dac, blink and cursor phases, the cursor's scan lines, planar graphics, and
// what the picture depends on.
#include "platform/pc/Render.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/Machine.h"
#include "platform/pc/Font.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestMachine.h"
#include "tests/support/VgaReference.h"

namespace {

uint32_t Rgb(int r, int g, int b) {
  auto up = [](int v) { return (v << 2) | (v >> 4); };
  return static_cast<uint32_t>(up(r) << 16 | up(g) << 8 | up(b));
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestMachine();
    FillScreen(' ', 0x07);
    SetCursorShape(0x20, 0);  // hidden unless a test shows it
  }
  // The CRT controller's cursor lines, as the renderer reads them (the BIOS's function 01h
  // would first move CGA-style shapes onto the 16-line cell).
  static void SetCursorShape(uint8_t start, uint8_t end) {
    Pc.Vga.Crtc[0x0A] = start;
    Pc.Vga.Crtc[0x0B] = end;
  }
  static void SetCursorPosition(int column0, int row0) {
    Registers r;
    r.SetAh(0x02);
    r.SetDl(static_cast<uint8_t>(column0));
    r.SetDh(static_cast<uint8_t>(row0));
    CallInterrupt(0x10, r);
  }
  static void PutCell(int column0, int row0, uint8_t ch, uint8_t attr) {
    Pc.TextMemory[(row0 * 80 + column0) * 2] = ch;
    Pc.TextMemory[(row0 * 80 + column0) * 2 + 1] = attr;
  }
  uint32_t Dot(int column0, int row0, int x, int y, int64_t frame = 0) {
    RenderDisplay(Picture, FrameStartMicros(frame));
    return Picture.Pixels[(row0 * 16 + y) * 720 + column0 * 9 + x];
  }
  Frame Picture;
};

TEST_F(RenderTest, TextIs720x400WithColoursThroughPaletteRegistersAndDac) {
  PutCell(0, 0, 0xDB, 0x1E);  // full block, yellow on blue
  RenderDisplay(Picture, 0);
  EXPECT_EQ(Picture.Width, 720);
  EXPECT_EQ(Picture.Height, 400);
  EXPECT_EQ(Dot(0, 0, 0, 0), Rgb(63, 63, 21));  // palette register 14 -> Dac 3Eh
  EXPECT_EQ(Dot(1, 0, 0, 0), Rgb(0, 0, 0));     // a blank cell of 07h: black background
  // The fades work on the Dac: the register's entry changes, the text changes.
  Pc.Vga.Dac[0x3E][0] = 5, Pc.Vga.Dac[0x3E][1] = 6, Pc.Vga.Dac[0x3E][2] = 7;
  EXPECT_EQ(Dot(0, 0, 4, 8), Rgb(5, 6, 7));
  // A palette register that points elsewhere.
  Pc.Vga.PaletteRegisters[14] = 0x01;
  EXPECT_EQ(Dot(0, 0, 4, 8), Rgb(0, 0, 42));
}

TEST_F(RenderTest, NinthColumnRepeatsTheEighthOnlyForC0hToDFh) {
  const uint8_t* font = VgaFont();
  // 0xDB (in the range) and 0xB2 (outside) both have dots in their eighth column.
  for (uint8_t ch : {uint8_t{0xDB}, uint8_t{0xC4}, uint8_t{0xB2}, uint8_t{0xDF + 1}}) {
    SCOPED_TRACE(static_cast<int>(ch));
    PutCell(3, 2, ch, 0x4F);
    bool lineGraphics = ch >= 0xC0 && ch <= 0xDF;
    for (int y = 0; y < 16; ++y) {
      bool eighth = font[ch * 16 + y] & 1;
      EXPECT_EQ(Dot(3, 2, 7, y), eighth ? Rgb(63, 63, 63) : Rgb(42, 0, 0));
      EXPECT_EQ(Dot(3, 2, 8, y), lineGraphics && eighth ? Rgb(63, 63, 63) : Rgb(42, 0, 0));
    }
  }
}

TEST_F(RenderTest, BlinkHidesTheCharacterEvery16FramesOnTheBackground) {
  PutCell(0, 0, 0xDB, 0x9E);  // blinking yellow on blue: bit 7 is no intensity
  const uint32_t yellow = Rgb(63, 63, 21), blue = Rgb(0, 0, 42);
  for (int64_t frame : {0, 15, 32, 47}) EXPECT_EQ(Dot(0, 0, 2, 5, frame), yellow) << frame;
  for (int64_t frame : {16, 31, 48}) EXPECT_EQ(Dot(0, 0, 2, 5, frame), blue) << frame;
}

TEST_F(RenderTest, CursorDrawsItsScanLinesAndBlinksEvery8Frames) {
  PutCell(5, 3, ' ', 0x1E);
  SetCursorPosition(5, 3);
  SetCursorShape(14, 15);
  const uint32_t yellow = Rgb(63, 63, 21), blue = Rgb(0, 0, 42);
  for (int x : {0, 8}) {
    EXPECT_EQ(Dot(5, 3, x, 13), blue);
    EXPECT_EQ(Dot(5, 3, x, 14), yellow);
    EXPECT_EQ(Dot(5, 3, x, 15), yellow);
  }
  EXPECT_EQ(Dot(5, 3, 0, 14, 8), blue);  // off for frames 8 to 15
  EXPECT_EQ(Dot(5, 3, 0, 14, 16), yellow);
  EXPECT_EQ(Dot(6, 3, 0, 14), Rgb(0, 0, 0));  // only the cell under the cursor
  SetCursorShape(0x20 | 14, 15);
  EXPECT_EQ(Dot(5, 3, 0, 14), blue);  // bit 5: no cursor
  SetCursorShape(12, 4);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(Dot(5, 3, 0, y), blue);  // start past end: none
  SetCursorShape(0, 31);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(Dot(5, 3, 0, y), yellow);  // to the cell's bottom
}

// Mode 7 shows the monochrome display's greys (colours 1 to 7 normal, 8 black, 9 to 15 bright),
// and underlines the cells of foreground 1 over background 0 on the CRT controller's underline
// row (the cell's last), all nine dots; the colour text modes put that row below the cell.
TEST_F(RenderTest, MonochromeModeShowsGreysAndUnderlinesForegroundOne) {
  const uint8_t attributes[] = {0x07, 0x0F, 0x01, 0x09, 0x81, 0x11, 0x70, 0x08, 0x71};
  for (uint8_t mode : {7, 3}) {
    SCOPED_TRACE(mode);
    Registers r;
    r.SetAh(0x00);
    r.SetAl(mode);
    CallInterrupt(0x10, r);
    SetCursorShape(0x20, 0);
    for (int i = 0; mode == 7 && i < 64; ++i) {
      const uint8_t level = (i / 8) % 4 == 1 ? 0x2A : (i / 8) % 4 == 3 ? 0x3F : 0;
      for (int c = 0; c < 3; ++c) EXPECT_EQ(Pc.Vga.Dac[i][c], level) << i;
    }
    for (size_t i = 0; i < std::size(attributes); ++i) {
      PutCell(static_cast<int>(i), 0, 0xDB, attributes[i]);
      PutCell(static_cast<int>(i), 1, ' ', attributes[i]);
    }
    for (size_t i = 0; i < std::size(attributes); ++i) {
      const uint8_t a = attributes[i];
      SCOPED_TRACE(int(a));
      const int column = static_cast<int>(i);
      const bool underlined = (a & 0x77) == 0x01;
      if (mode == 7) {
        auto grey = [](int c) { return c == 0 || c == 8 ? 0 : c < 8 ? Rgb(42, 42, 42) : ~0u; };
        const uint32_t fg = grey(a & 15) & 0xFFFFFF, bg = grey((a >> 4) & 7);
        EXPECT_EQ(Dot(column, 0, 3, 5), fg);
        EXPECT_EQ(Dot(column, 1, 3, 14), bg);
        EXPECT_EQ(Dot(column, 1, 3, 15), underlined ? fg : bg);
        EXPECT_EQ(Dot(column, 1, 8, 15), underlined ? fg : bg);
        EXPECT_EQ(Dot(column, 1, 3, 15, 16), underlined && !(a & 0x80) ? fg : bg);
      } else {
        EXPECT_EQ(Dot(column, 1, 3, 15), Dot(column, 1, 3, 14));
      }
    }
  }
}

TEST_F(RenderTest, Mode18DrawsThePlanesThroughThePaletteRegisters) {
  Registers r;
  r.ax = 0x0012;
  CallInterrupt(0x10, r);
  // The dot at (9, 1): bit 6 of byte 81; value 0101b = 5 on planes 0 and 2.
  Pc.Planes[0][81] = 0x40;
  Pc.Planes[2][81] = 0x40;
  Pc.Vga.PaletteRegisters[5] = 0x21;
  Pc.Vga.Dac[0x21][0] = 1, Pc.Vga.Dac[0x21][1] = 2, Pc.Vga.Dac[0x21][2] = 3;
  RenderDisplay(Picture, 0);
  ASSERT_EQ(Picture.Width, 640);
  ASSERT_EQ(Picture.Height, 480);
  EXPECT_EQ(Picture.Pixels[640 + 9], Rgb(1, 2, 3));
  EXPECT_EQ(Picture.Pixels[640 + 8], Picture.Pixels[0]);
  EXPECT_EQ(Picture.Pixels[640 + 10], Picture.Pixels[0]);
}

TEST_F(RenderTest, InputsChangeWithTheScreenAndWithBlinkOnlyWhereSomethingBlinks) {
  DisplayInputs a, b;
  CaptureDisplayInputs(a, FrameStartMicros(0));
  CaptureDisplayInputs(b, FrameStartMicros(16));
  EXPECT_EQ(a.Bytes, b.Bytes);  // nothing blinks, the cursor is hidden: a still picture
  EXPECT_EQ(NextDisplayChange(FrameStartMicros(3)), std::numeric_limits<int64_t>::max());
  PutCell(10, 10, 'x', 0x07);
  CaptureDisplayInputs(b, FrameStartMicros(0));
  EXPECT_NE(a.Bytes, b.Bytes);
  // A blinking blank changes nothing; a blinking glyph does, at the blink's next turn.
  PutCell(11, 10, ' ', 0x87);
  CaptureDisplayInputs(a, FrameStartMicros(0));
  CaptureDisplayInputs(b, FrameStartMicros(16));
  EXPECT_EQ(a.Bytes, b.Bytes);
  PutCell(11, 10, 'x', 0x87);
  CaptureDisplayInputs(a, FrameStartMicros(0));
  CaptureDisplayInputs(b, FrameStartMicros(16));
  EXPECT_NE(a.Bytes, b.Bytes);
  EXPECT_EQ(NextDisplayChange(FrameStartMicros(3)), FrameStartMicros(16));
  // A shown cursor turns every 8 frames.
  SetCursorShape(14, 15);
  EXPECT_EQ(NextDisplayChange(FrameStartMicros(3)), FrameStartMicros(8));
  CaptureDisplayInputs(a, FrameStartMicros(0));
  CaptureDisplayInputs(b, FrameStartMicros(8));
  EXPECT_NE(a.Bytes, b.Bytes);
  // The Dac is part of the picture.
  CaptureDisplayInputs(a, FrameStartMicros(0));
  Pc.Vga.Dac[200][1] = 9;
  CaptureDisplayInputs(b, FrameStartMicros(0));
  EXPECT_NE(a.Bytes, b.Bytes);
}

}  // namespace

namespace {

// Every 6-bit level widens to its bits repeated below: the VGA's linear output scaled to 8 bits
// (0 to 0, 63 to 255, and 42 and 21, the 16 colours' levels, to AAh and 55h).
TEST(DacLevels, SixBitLevelsWidenWithTheirTopBitsRepeated) {
  const struct {
    uint8_t Level, Shown;
  } cases[] = {{0, 0x00},  {1, 0x04},  {16, 0x41}, {21, 0x55}, {31, 0x7D},
               {32, 0x82}, {42, 0xAA}, {47, 0xBE}, {62, 0xFB}, {63, 0xFF}};
  for (const auto& c : cases) EXPECT_EQ(DacLevel(c.Level), c.Shown) << int(c.Level);
  const uint8_t entry[3] = {47, 0x40 | 1, 63};  // the top two bits of a level are not stored
  EXPECT_EQ(DacRgb(entry), 0xBE04FFu);
}

}  // namespace

namespace {

// The whole text look against a reference made from outside facts only: the console-data font
// with the VGA BIOS's own rows for the four glyphs where the two differ, the VGA's 16 text
// colours from their 6-bit Dac levels widened, 9-dot cells whose ninth column repeats the eighth
// for C0h to DFh, and bit 7 hiding the glyph in the blink's hidden phase (tests/support/
// VgaReference.h). Every glyph in every attribute, 33 screens of cells: 0 differing dots.
TEST(TextLookReference, EveryGlyphInEveryAttributeDrawsAsTheVga) {
  const char* chosen = std::getenv("LUMIVOX_FONT");
  if (chosen && *chosen) GTEST_SKIP() << "LUMIVOX_FONT names another font";
  ReferenceFont font;
  const char* reason = "";
  if (!LoadReferenceFont(font, reason)) SKIP_WITHOUT(reason);
  StartTestMachine();
  Pc.Vga.Crtc[0x0A] = 0x20;  // no cursor
  Frame frame;
  std::vector<uint32_t> reference(720 * 400);
  long differing = 0;
  for (int first = 0; first < 65536; first += 2000) {
    for (int i = 0; i < 2000; ++i) {
      const int n = (first + i) & 0xFFFF;
      Pc.TextMemory[i * 2] = static_cast<uint8_t>(n);
      Pc.TextMemory[i * 2 + 1] = static_cast<uint8_t>(n >> 8);
    }
    for (int64_t blinkFrame : {0, 16}) {
      RenderDisplay(frame, FrameStartMicros(blinkFrame));
      ASSERT_EQ(frame.Width, 720);
      DrawReferenceCells(font, Pc.TextMemory, 80, 25, false, blinkFrame == 0, reference.data(),
                         720);
      for (int i = 0; i < 720 * 400; ++i) {
        if (frame.Pixels[i] != reference[i] && ++differing < 5) {
          const int cell = i / 720 / 16 * 80 + i % 720 / 9;
          ADD_FAILURE() << "glyph " << int(Pc.TextMemory[cell * 2]) << " attribute "
                        << int(Pc.TextMemory[cell * 2 + 1]) << " dot " << i % 720 % 9 << ","
                        << i / 720 % 16;
        }
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
