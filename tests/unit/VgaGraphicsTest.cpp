// The emulated VGA's graphics modes: what a mode set loads and clears, the bit planes behind
// the map mask and the graphics controller, the windows and their 16-bit offsets, and the
// display drawn from video memory through the palette registers and the Dac.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/Machine.h"
#include "platform/VideoMemory.h"
#include "platform/pc/Render.h"
#include "tests/support/TestMachine.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// Drives the emulated VGA as a program would, through interrupt 10h, port writes and the A000h and
// B800h windows, and compares the result with the arrays in Pc and with rendered frames. SetMode
// passes the mode number in AX, which leaves AH at 0, the BIOS function for a mode set. A mode set
// has to come first in each scenario, because it reloads the palette registers and the Dac and
// normally clears video memory. Some tests then write Pc directly, so that a fault in the write
// path cannot hide one in reading or drawing. The expected states stand in tables that are walked
// case by case.
void SetMode(uint8_t mode) {
  Registers r;
  r.ax = mode;
  CallInterrupt(0x10, r);
}

Rgb DacOf(int index) {
  return {Pc.Vga.Dac[index][0], Pc.Vga.Dac[index][1], Pc.Vga.Dac[index][2]};
}

// Registers holds the 16 palette registers, each the number of a Dac entry. Dac lists only sample
// entries, as 6-bit red, green and blue from 0 to 63. Width and Height are the size of the
// rendered frame.
struct ModeDefaults {
  uint8_t Mode;
  uint8_t Registers[16];
  std::vector<std::pair<int, Rgb>> Dac;
  int Width, Height;
};

// In modes 16 and 18, bits 0 to 2 of an entry number add 42 to blue, green and red, and bits 3 to
// 5 add 21 to the same channels: 0x14 is {42, 21, 0} and 0x09 is {0, 0, 63}. In modes 4 and 6, bit
// 4 adds 21 to all three instead, so 0x13 is {21, 63, 63}, and entry 0x06 is brown, not dark
// yellow.
const ModeDefaults kModeDefaults[] = {
    {4,
     {0x00, 0x13, 0x15, 0x17, 0x02, 0x04, 0x06, 0x07, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
      0x17},
     {{0x00, {0, 0, 0}},
      {0x13, {21, 63, 63}},
      {0x15, {63, 21, 63}},
      {0x17, {63, 63, 63}},
      {0x06, {42, 21, 0}},
      {0x0E, {42, 21, 0}},
      {0x16, {63, 63, 21}},
      {0x10, {21, 21, 21}},
      {0x2B, {0, 42, 42}},
      {64, {0, 0, 0}}},
     320,
     200},
    {6,
     {0x00, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17,
      0x17},
     {{0x17, {63, 63, 63}}, {0x00, {0, 0, 0}}},
     640,
     200},
    {16,
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E,
      0x3F},
     {{0x14, {42, 21, 0}}, {0x38, {21, 21, 21}}, {0x3F, {63, 63, 63}}, {0x07, {42, 42, 42}}},
     640,
     350},
    {18,
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E,
      0x3F},
     {{0x01, {0, 0, 42}}, {0x09, {0, 0, 63}}, {0x24, {63, 0, 0}}},
     640,
     480},
    {19,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
     {{6, {42, 21, 0}},
      {23, {24, 24, 24}},
      {31, {63, 63, 63}},
      {32, {0, 0, 63}},
      {35, {47, 0, 63}},
      {43, {63, 47, 0}},
      {55, {0, 16, 63}},
      {57, {39, 31, 63}},
      {80, {45, 45, 63}},
      {104, {0, 0, 28}},
      {128, {14, 14, 28}},
      {152, {20, 20, 28}},
      {176, {0, 0, 16}},
      {200, {8, 8, 16}},
      {247, {11, 12, 16}},
      {248, {0, 0, 0}}},
     320,
     200},
};

class VgaGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { StartTestMachine(); }
};

TEST_F(VgaGraphicsTest, ModeSetLoadsTheDefaultColoursAndClearsMemory) {
  for (const ModeDefaults& m : kModeDefaults) {
    SCOPED_TRACE(static_cast<int>(m.Mode));
    // Everything is dirtied first, so the zeros and colours found afterwards can only come from
    // the mode set and not from the previous case.
    std::memset(Pc.TextMemory, 0xAA, sizeof Pc.TextMemory);
    std::memset(Pc.LinearMemory, 0xAA, sizeof Pc.LinearMemory);
    std::memset(Pc.Planes, 0xAA, sizeof Pc.Planes);
    std::memset(Pc.Vga.Dac, 0x11, sizeof Pc.Vga.Dac);
    SetMode(m.Mode);
    EXPECT_EQ(Pc.Vga.Mode, m.Mode);
    EXPECT_EQ(std::memcmp(Pc.Vga.PaletteRegisters, m.Registers, 16), 0);
    EXPECT_EQ(Pc.Vga.Border, 0);
    for (const auto& [index, rgb] : m.Dac) EXPECT_EQ(DacOf(index), rgb) << "entry " << index;
    // Only mode 19 fills all 256 entries; the other modes load 64 and must blacken the rest.
    for (int i = 64; i < 256 && m.Mode != 19; ++i) ASSERT_EQ(DacOf(i), (Rgb{0, 0, 0})) << i;
    // ASSERT ends the test at the first wrong byte, where EXPECT would report every byte of a
    // large array.
    for (uint8_t b : Pc.TextMemory) ASSERT_EQ(b, 0);
    for (uint8_t b : Pc.LinearMemory) ASSERT_EQ(b, 0);
    for (const auto& plane : Pc.Planes) {
      for (uint8_t b : plane) ASSERT_EQ(b, 0);
    }
    // The map mask follows the depth of the mode: two planes for the four colours of mode 4, one
    // for mode 6 and all four otherwise. Only the low four bits select planes.
    EXPECT_EQ(Pc.Vga.Sequencer[2] & 0x0F, m.Mode == 4 ? 0x03 : m.Mode == 6 ? 0x01 : 0x0F);
    Frame frame;
    RenderDisplay(frame, TheTestHost.Now);
    EXPECT_EQ(frame.Width, m.Width);
    EXPECT_EQ(frame.Height, m.Height);
  }
}

TEST_F(VgaGraphicsTest, Mode19DacHasNineHueBlocksOf24) {
  SetMode(19);
  // Each block walks blue, magenta, red, yellow, green, cyan: its first entry is blue at the
  // block's top level, its ninth red, its seventeenth green.
  const uint8_t kTop[9] = {63, 63, 63, 28, 28, 28, 16, 16, 16};
  // The top level sets a block's brightness and the low level how pale it is. Block 4 starts at 32
  // + 4 * 24 = 128 and has levels 28 and 14, so entry 128 is {14, 14, 28} and entry 136 is {28,
  // 14, 14}.
  const uint8_t kLow[9] = {0, 31, 45, 0, 14, 20, 0, 8, 11};
  for (int block = 0; block < 9; ++block) {
    int first = 32 + block * 24;
    uint8_t t = kTop[block], l = kLow[block];
    EXPECT_EQ(DacOf(first), (Rgb{l, l, t})) << block;
    EXPECT_EQ(DacOf(first + 8), (Rgb{t, l, l})) << block;
    EXPECT_EQ(DacOf(first + 16), (Rgb{l, t, l})) << block;
  }
}

TEST_F(VgaGraphicsTest, ModeNumberWithBit7KeepsVideoMemory) {
  SetMode(19);
  Pc.LinearMemory[1234] = 77;
  SetMode(0x80 | 19);
  EXPECT_EQ(Pc.LinearMemory[1234], 77);
  // Setting the same mode without bit 7 clears the byte, so it was the bit that kept it and not
  // the unchanged mode number.
  SetMode(19);
  EXPECT_EQ(Pc.LinearMemory[1234], 0);
}

TEST_F(VgaGraphicsTest, Mode18RetracesAt60HzTheOthersAt70) {
  SetMode(18);
  // That is about 16683 microseconds a frame, against about 14268 at 70.086 Hz.
  EXPECT_NEAR(FrameMicros(), 1e6 / 59.94, 0.01);
  SetMode(16);
  EXPECT_NEAR(FrameMicros(), 1e6 / 70.086, 0.01);
}

// A write to A000h:0001 in a planar mode, the latches loaded from offset 0 beforehand.
struct PlanarWrite {
  const char* Name;
  uint8_t MapMask;
  uint8_t Graphics[9];  // set/reset, enable, compare, rotate/function, read map, mode, misc,
                        // don't care, bit mask
  uint8_t Value;
  uint8_t Planes[4];  // offset 1 afterwards
};

// The latches differ in every plane, so a result shows whose latch was used. The earlier contents
// of offset 1 differ as well, so a plane the map mask shuts out is recognised by keeping its own
// byte.
const uint8_t kLatches[4] = {0x0F, 0xF0, 0x3C, 0xFF};
const uint8_t kBefore[4] = {0x11, 0x22, 0x44, 0x88};

// On plane 0, "and" gives 0x5A & 0x0F = 0x0A, and "bit mask" 0xF0 takes the high half from the
// value and the low half from the latch, 0x5F. Write mode 1 copies the latches and ignores the
// value. Mode 2 spreads bit p of the value over plane p, so 0x05 fills planes 0 and 2. Mode 3 uses
// the value as a bit mask over the set/reset colour: plane 2 has colour bit 0 and keeps 0x3C &
// 0x0F = 0x0C.
const PlanarWrite kPlanarWrites[] = {
    {"plain", 0x0F, {0, 0, 0, 0, 0, 0, 5, 15, 0xFF}, 0x5A, {0x5A, 0x5A, 0x5A, 0x5A}},
    {"map mask", 0x05, {0, 0, 0, 0, 0, 0, 5, 15, 0xFF}, 0x5A, {0x5A, 0x22, 0x5A, 0x88}},
    {"set/reset", 0x0F, {0x03, 0x0F, 0, 0, 0, 0, 5, 15, 0xFF}, 0x5A, {0xFF, 0xFF, 0x00, 0x00}},
    {"partial enable", 0x0F, {0x00, 0x01, 0, 0, 0, 0, 5, 15, 0xFF}, 0x5A, {0x00, 0x5A, 0x5A, 0x5A}},
    {"rotate", 0x0F, {0, 0, 0, 0x04, 0, 0, 5, 15, 0xFF}, 0x5A, {0xA5, 0xA5, 0xA5, 0xA5}},
    {"and", 0x0F, {0, 0, 0, 0x08, 0, 0, 5, 15, 0xFF}, 0x5A, {0x0A, 0x50, 0x18, 0x5A}},
    {"or", 0x0F, {0, 0, 0, 0x10, 0, 0, 5, 15, 0xFF}, 0x5A, {0x5F, 0xFA, 0x7E, 0xFF}},
    {"xor", 0x0F, {0, 0, 0, 0x18, 0, 0, 5, 15, 0xFF}, 0x5A, {0x55, 0xAA, 0x66, 0xA5}},
    {"bit mask", 0x0F, {0, 0, 0, 0, 0, 0, 5, 15, 0xF0}, 0x5A, {0x5F, 0x50, 0x5C, 0x5F}},
    {"write mode 1", 0x0F, {0, 0, 0, 0, 0, 1, 5, 15, 0x00}, 0x00, {0x0F, 0xF0, 0x3C, 0xFF}},
    {"write mode 2", 0x0F, {0, 0, 0, 0, 0, 2, 5, 15, 0xFF}, 0x05, {0xFF, 0x00, 0xFF, 0x00}},
    {"write mode 3", 0x0F, {0x0A, 0, 0, 0, 0, 3, 5, 15, 0xFF}, 0xF0, {0x0F, 0xF0, 0x0C, 0xFF}},
};

TEST_F(VgaGraphicsTest, PlanarWritesGoThroughMapMaskAndGraphicsController) {
  for (const PlanarWrite& w : kPlanarWrites) {
    SCOPED_TRACE(w.Name);
    SetMode(18);
    for (int p = 0; p < 4; ++p) {
      Pc.Planes[p][0] = kLatches[p];
      Pc.Planes[p][1] = kBefore[p];
    }
    PeekByte(0xA000, 0);  // loads the latches
    // The ports work in pairs: the first takes a register number, the second that register's
    // value. Register 2 here is the map mask.
    OutPort(0x3C4, 2);
    OutPort(0x3C5, w.MapMask);
    for (int i = 0; i < 9; ++i) {
      OutPort(0x3CE, static_cast<uint8_t>(i));
      OutPort(0x3CF, w.Graphics[i]);
    }
    PokeByte(0xA000, 1, w.Value);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(Pc.Planes[p][1], w.Planes[p]) << "plane " << p;
    // The copy operation takes the same road byte by byte.
    for (int p = 0; p < 4; ++p) Pc.Planes[p][1] = kBefore[p];
    // The latches still hold the bytes of offset 0, because the checks above read Pc.Planes
    // directly and not through the window.
    CopyToVideoMemory(0xA000, 1, &w.Value, 1);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(Pc.Planes[p][1], w.Planes[p]) << "copy, plane " << p;
  }
}

TEST_F(VgaGraphicsTest, PlanarReadsGiveTheReadMapOrTheColourCompare) {
  SetMode(16);
  for (int p = 0; p < 4; ++p) Pc.Planes[p][9] = kLatches[p];
  OutPort(0x3CE, 4);
  OutPort(0x3CF, 2);
  EXPECT_EQ(PeekByte(0xA000, 9), 0x3C);
  // Read mode 1: bits where planes 0 and 2 are set and plane 1 is clear (plane 3 ignored).
  OutPort(0x3CE, 2);
  OutPort(0x3CF, 0x05);
  OutPort(0x3CE, 7);
  OutPort(0x3CF, 0x07);
  OutPort(0x3CE, 5);
  OutPort(0x3CF, 0x08);
  // Planes 0 and 2 share the bits 0x0F & 0x3C = 0x0C, and plane 1, 0xF0, is clear in all of them.
  EXPECT_EQ(PeekByte(0xA000, 9), 0x0C);
}

TEST_F(VgaGraphicsTest, WindowOffsetsWrapAt65536AndBytesOutsideAWindowAreLost) {
  const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  SetMode(19);
  // Six bytes reach offset 65535 and the other four continue at 0 to 3.
  CopyToVideoMemory(0xA000, 65530, bytes, 10);
  EXPECT_EQ(Pc.LinearMemory[65530], 1);
  EXPECT_EQ(Pc.LinearMemory[65535], 6);
  EXPECT_EQ(Pc.LinearMemory[0], 7);
  EXPECT_EQ(Pc.LinearMemory[3], 10);
  EXPECT_EQ(Pc.LinearMemory[4], 0);

  SetMode(16);
  OutPort(0x3C4, 2);
  OutPort(0x3C5, 0x02);
  // Two bytes fit before the wrap, so the fourth lands at offset 1. With map mask 0x02 only plane
  // 1 takes them.
  CopyToVideoMemory(0xA000, 65534, bytes, 4);
  EXPECT_EQ(Pc.Planes[1][65534], 1);
  EXPECT_EQ(Pc.Planes[1][1], 4);
  EXPECT_EQ(Pc.Planes[0][65534], 0);
  EXPECT_EQ(Pc.Planes[2][1], 0);

  // The CGA window is 32 KiB: what passes its end is lost, as are A000h writes in a CGA mode.
  SetMode(4);
  CopyToVideoMemory(0xB800, 0x7FFC, bytes, 10);
  EXPECT_EQ(Pc.TextMemory[0x7FFC], 1);
  EXPECT_EQ(Pc.TextMemory[0x7FFF], 4);
  EXPECT_EQ(Pc.TextMemory[0], 0);
  CopyToVideoMemory(0xB800, 0x9000, bytes, 10);
  CopyToVideoMemory(0xA000, 0, bytes, 10);
  EXPECT_EQ(Pc.LinearMemory[0], 0);
  for (const auto& plane : Pc.Planes) EXPECT_EQ(plane[0], 0);
  // A read where the mode has no memory gives 0xFF.
  EXPECT_EQ(PeekByte(0xA000, 0), 0xFF);
}

// Repeating the top two bits at the bottom stretches 0..63 over the full 0..255: 63 becomes 255
// and 21 becomes 85. A plain shift would leave white at 252.
uint32_t Rgb8(const Rgb& c) {
  auto up = [](uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
  return (up(c[0]) << 16) | (up(c[1]) << 8) | up(c[2]);
}

TEST_F(VgaGraphicsTest, DisplayIsDrawnFromMemoryThroughPaletteRegistersAndDac) {
  Frame frame;
  // Mode 4: pixels 0..3 of an even and an odd row.
  SetMode(4);
  // Two bits a pixel with the leftmost in the highest bits: 0x1B is 00 01 10 11.
  Pc.TextMemory[0] = 0x1B;          // row 0: 0, 1, 2, 3
  // Odd rows lie in a second bank 8192 bytes on, at 80 bytes a row, so row 3 is the second row of
  // that bank.
  Pc.TextMemory[8192 + 80] = 0xE4;  // row 3: 3, 2, 1, 0
  RenderDisplay(frame, TheTestHost.Now);
  EXPECT_EQ(frame.Pixels[0], 0x000000u);
  EXPECT_EQ(frame.Pixels[1], Rgb8({21, 63, 63}));
  EXPECT_EQ(frame.Pixels[2], Rgb8({63, 21, 63}));
  EXPECT_EQ(frame.Pixels[3], 0xFFFFFFu);
  EXPECT_EQ(frame.Pixels[3 * 320 + 0], 0xFFFFFFu);
  EXPECT_EQ(frame.Pixels[3 * 320 + 2], Rgb8({21, 63, 63}));
  // Memory is left alone: pixel 1 still holds value 1, but now reaches the Dac through entry 6.
  Pc.Vga.PaletteRegisters[1] = 0x06;
  RenderDisplay(frame, TheTestHost.Now);
  EXPECT_EQ(frame.Pixels[1], Rgb8({42, 21, 0}));

  SetMode(6);
  Pc.TextMemory[8192] = 0x80;  // row 1, pixel 0
  RenderDisplay(frame, TheTestHost.Now);
  EXPECT_EQ(frame.Pixels[640], 0xFFFFFFu);
  EXPECT_EQ(frame.Pixels[641], 0x000000u);

  for (uint8_t mode : {16, 18}) {
    SetMode(mode);
    int last = mode == 16 ? 349 : 479;
    // The last byte of the row, bit 0, is column 639. Planes 0 and 3 make colour 1 + 8 = 9, whose
    // palette register holds 0x39, the Dac entry changed below.
    Pc.Planes[0][last * 80 + 79] = 0x01;  // bottom right pixel: colour 9
    Pc.Planes[3][last * 80 + 79] = 0x01;
    RenderDisplay(frame, TheTestHost.Now);
    EXPECT_EQ(frame.Pixels[static_cast<size_t>(last) * 640 + 639], Rgb8({21, 21, 63}));
    Pc.Vga.Dac[0x39][1] = 63;
    RenderDisplay(frame, TheTestHost.Now);
    EXPECT_EQ(frame.Pixels[static_cast<size_t>(last) * 640 + 639], Rgb8({21, 63, 63}));
  }

  SetMode(19);
  Pc.LinearMemory[199 * 320 + 319] = 200;
  RenderDisplay(frame, TheTestHost.Now);
  EXPECT_EQ(frame.Pixels[199 * 320 + 319], Rgb8({8, 8, 16}));
}

}  // namespace
