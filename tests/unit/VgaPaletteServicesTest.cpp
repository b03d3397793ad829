// The video BIOS's palette services (int 10h AH=10h) against their documented register use: the
// Dac set and read back one entry and a block at a time, the attribute controller's palette
// registers and border, the colour pages, the grey summing, and the program's own Dac writes
// through the ports reaching the same entries.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/Dac.h"
#include "platform/Machine.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Render.h"
#include "tests/support/TestMachine.h"

namespace {

void Video(Registers& r) {
  CallInterrupt(0x10, r);
}

std::array<uint8_t, 3> ReadDacEntry(int index) {
  Registers r;
  r.ax = 0x1015;
  r.bx = static_cast<uint16_t>(index);
  Video(r);
  return {r.Dh(), r.Ch(), r.Cl()};
}

// A call on a block of Dac entries: AX the function, BX the first, CX the count.
Registers DacBlock(uint16_t function, uint16_t first, uint16_t count) {
  Registers r;
  r.ax = function;
  r.bx = first;
  r.cx = count;
  return r;
}

class VgaPaletteServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { StartTestMachine(); }
};

TEST_F(VgaPaletteServicesTest, DacEntriesSetAndReadBackOneAndABlockAtATime) {
  // 1010h: BX the entry, DH red, CH green, CL blue; the top two bits of each are lost.
  Registers one;
  one.ax = 0x1010;
  one.bx = 200;
  one.dx = 0x3F00;
  one.cx = 0x15C2;  // green 15h, blue C2h -> 02h
  Video(one);
  EXPECT_EQ(ReadDacEntry(200), (std::array<uint8_t, 3>{0x3F, 0x15, 0x02}));
  // 1012h: CX entries from BX on, from ES:DX; 1017h reads them back into a buffer.
  std::vector<uint8_t> block(16 * 3);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>((i * 5) & 0x3F);
  Registers set = DacBlock(0x1012, 0, 16);
  set.Table = block.data();
  Video(set);
  std::vector<uint8_t> back(18 * 3, 0xAA);
  Registers read = DacBlock(0x1017, 0, 16);
  read.Buffer = back.data();
  Video(read);
  EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 48), block);
  EXPECT_EQ(back[48], 0xAA);  // nothing past the count
  // A block running past entry 255 stops there.
  set.bx = 250;
  Video(set);
  EXPECT_EQ(ReadDacEntry(255), (std::array<uint8_t, 3>{block[15], block[16], block[17]}));
  EXPECT_EQ(ReadDacEntry(0), (std::array<uint8_t, 3>{block[0], block[1], block[2]}));
  // The program's writes through 3C8h/3C9h (the fades) and the services meet in one Dac.
  SetDacEntry(7, 1, 2, 3);
  EXPECT_EQ(ReadDacEntry(7), (std::array<uint8_t, 3>{1, 2, 3}));
  uint8_t r = 0, g = 0, b = 0;
  GetDacEntry(200, r, g, b);
  EXPECT_EQ(r, 0x3F);
  EXPECT_EQ(g, 0x15);
  EXPECT_EQ(b, 0x02);
  // And the display shows them: text colour 7 is palette register 7, Dac entry 7.
  EXPECT_EQ(PaletteColourRgb(7), DacRgb(Pc.Vga.Dac[7]));
}

TEST_F(VgaPaletteServicesTest, PaletteRegistersAndBorderSetAndReadBack) {
  Registers one;
  one.ax = 0x1000;
  one.bx = 0x2A03;  // register 3 = 2Ah
  Video(one);
  Registers get;
  get.ax = 0x1007;
  get.bx = 0x0003;
  Video(get);
  EXPECT_EQ(get.Bh(), 0x2A);
  EXPECT_EQ(PaletteColourRgb(3), DacRgb(Pc.Vga.Dac[0x2A]));
  Registers border;
  border.ax = 0x1001;
  border.bx = 0x0500;
  Video(border);
  Registers getBorder;
  getBorder.ax = 0x1008;
  Video(getBorder);
  EXPECT_EQ(getBorder.Bh(), 0x05);
  // 1002h sets all 16 and the border from 17 bytes; 1009h reads them back.
  uint8_t all[17];
  for (int i = 0; i < 17; ++i) all[i] = static_cast<uint8_t>(0x3F - i);
  Registers setAll;
  setAll.ax = 0x1002;
  setAll.Table = all;
  Video(setAll);
  uint8_t back[17] = {};
  Registers getAll;
  getAll.ax = 0x1009;
  getAll.Buffer = back;
  Video(getAll);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 17), std::vector<uint8_t>(all, all + 17));
  // A mode set loads the text palette again.
  Registers mode;
  mode.ax = 0x0003;
  Video(mode);
  Video(getAll);
  EXPECT_EQ(back[6], 0x14);
  EXPECT_EQ(back[16], 0x00);
}

TEST_F(VgaPaletteServicesTest, ColourPagesMoveTheDacEntriesTheColoursUse) {
  // Sixteen pages of 16: colour 1's palette register (01h) keeps its low four bits, the page
  // gives bits 4-7.
  Registers size;
  size.ax = 0x1013;
  size.bx = 0x0100;
  Video(size);
  Registers page;
  page.ax = 0x1013;
  page.bx = 0x0501;
  Video(page);
  EXPECT_EQ(PaletteColourRgb(1), DacRgb(Pc.Vga.Dac[0x51]));
  Registers state;
  state.ax = 0x101A;
  Video(state);
  EXPECT_EQ(state.Bl(), 1);
  EXPECT_EQ(state.Bh(), 5);
  // Four pages of 64: the page gives bits 6-7.
  size.bx = 0x0000;
  Video(size);
  page.bx = 0x0201;
  Video(page);
  EXPECT_EQ(PaletteColourRgb(9), DacRgb(Pc.Vga.Dac[0x80 | 0x39]));
  Video(state);
  EXPECT_EQ(state.Bl(), 0);
  EXPECT_EQ(state.Bh(), 2);
}

TEST_F(VgaPaletteServicesTest, GreySummingWeighsRedGreenAndBlue) {
  SetDacEntry(40, 63, 0, 0);
  SetDacEntry(41, 0, 63, 0);
  SetDacEntry(42, 0, 0, 63);
  SetDacEntry(43, 63, 63, 63);
  Registers grey = DacBlock(0x101B, 40, 4);
  Video(grey);
  EXPECT_EQ(ReadDacEntry(40), (std::array<uint8_t, 3>{19, 19, 19}));  // 30 %
  EXPECT_EQ(ReadDacEntry(41), (std::array<uint8_t, 3>{37, 37, 37}));  // 59 %
  EXPECT_EQ(ReadDacEntry(42), (std::array<uint8_t, 3>{7, 7, 7}));     // 11 %
  EXPECT_EQ(ReadDacEntry(43), (std::array<uint8_t, 3>{63, 63, 63}));
}

}  // namespace
