// PCX pictures on the emulated VGA: each mode and version, the decoder's runs and count bytes,
// the row writers' masks and cuts, the colours left in the palette registers, the Dac and
// TargetPalette, every failure with its message, and pictures that do not fit.
#include "gfx/Pcx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "gfx/Palette.h"
#include "platform/Machine.h"
#include "platform/pc/Video.h"
#include "tests/support/FileFaults.h"
#include "tests/support/PcxWriter.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMachine.h"

namespace {

// A copy of the palette registers and the Dac, three components per entry, taken at one moment, so
// that a test can compare them after a picture has changed the live ones.
struct ModeColours {
  uint8_t Registers[16];
  uint8_t Dac[256][3];
};

// What a mode set loads, seen by setting the mode on the machine.
ModeColours DefaultsOf(uint8_t mode) {
  // This really changes the machine's mode, so it is called before the Show whose result is to be
  // checked, not between Show and the checks.
  SetBiosVideoMode(mode);
  ModeColours c;
  std::memcpy(c.Registers, Pc.Vga.PaletteRegisters, 16);
  std::memcpy(c.Dac, Pc.Vga.Dac, sizeof c.Dac);
  return c;
}

// True while no Dac entry has any light in it, the state a picture with its own colours is left in
// until FadeIn runs.
bool DacIsBlack() {
  for (const auto& e : Pc.Vga.Dac) {
    if (e[0] || e[1] || e[2]) return false;
  }
  return true;
}

int ScreenWidth(uint8_t mode) {
  return mode == 4 || mode == 19 ? 320 : 640;
}
int ScreenHeight(uint8_t mode) {
  return mode == 16 ? 350 : mode == 18 ? 480 : 200;
}

// Gives each test a fresh machine and its own folder. The picture code works on global state (Pc,
// the palettes, PictureMode), so a test that needs several clean starts in a loop has to repeat
// the SetUp steps itself.
class PcxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestMachine();
    ReadDacPalette();
    // StartupPalette is copied before a picture is shown, so tests can compare TargetPalette with
    // it later and see whether the picture replaced the colours.
    StartupPalette = TargetPalette;
  }
  // A failed ASSERT leaves a test at once, so the faults are cleared here too and cannot reach the
  // next test.
  void TearDown() override { ClearFileFaults(); }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = Dir / name;
    WriteFileBytes(path, bytes);
    return path;
  }
  std::string Write(const std::string& name, const PcxPicture& p) {
    return Write(name, EncodePcx(p));
  }
  void Show(const std::string& path) { ShowPcx(MakeShortString(path)); }

  // Every pixel of the screen: the picture's own where it lies (its row number is its screen
  // row, it starts at the left edge), padding colour up to paddingUntil, 0 elsewhere.
  void ExpectScreen(const PcxPicture& p, int paddingUntil = -1, int paddingColour = 0) {
    // The screen size comes from the mode the machine is in now, so callers check the mode first
    // if the picture should have chosen a certain one.
    uint8_t mode = Pc.Vga.Mode;
    for (int y = 0; y < ScreenHeight(mode); ++y) {
      // With Ymin 10, screen row 10 is picture row 0 and rows 0 to 9 must be colour 0. With Ymin
      // -5, screen row 0 is picture row 5.
      int row = y - p.Ymin;
      for (int x = 0; x < ScreenWidth(mode); ++x) {
        int expected = 0;
        if (row >= 0 && row < p.Height) {
          if (x < p.Width) {
            expected = p.Pixels[static_cast<size_t>(row) * p.Width + x];
          } else if (x < paddingUntil) {
            expected = paddingColour;
          }
        }
        ASSERT_EQ(GraphicsPixel(x, y), expected) << "pixel " << x << "," << y;
      }
    }
  }

  // Expects mode 3 with the message alone on row 1, cut to 80 characters or filled up with spaces,
  // and row 2 blank, so a message that wraps fails as well.
  void ExpectMessage(const std::string& message) {
    EXPECT_TRUE(InTextMode());
    EXPECT_EQ(Pc.Vga.Mode, 3);
    std::string shown = message.substr(0, 80);
    EXPECT_EQ(RowText(1), shown + std::string(80 - shown.size(), ' '));
    EXPECT_EQ(RowText(2), std::string(80, ' '));
    // The text mode's own colours, so the message can be read.
    EXPECT_EQ(std::memcmp(Pc.Vga.Dac, Pc.StartupDac, sizeof Pc.StartupDac), 0);
  }

  TempDir Dir;
};

// The 16 CGA colours in 8-bit components, and the palette-register values that show them.
const uint8_t kCgaColours[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                    {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                    {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
// Same order as kCgaColours. The bright half is the dark half plus 0x10: colour 2 is 0x02 and
// colour 10 is 0x12.
const uint8_t kCgaValues[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};

// A screen mode together with the header values and size of a picture that should select it.
struct Kind {
  uint8_t Mode, BitsPerPixel, Planes;
  int Width, Height;
};

// Tests pick entries by index: 1 is mode 6, 3 is mode 18 and 4 is mode 19. A new entry belongs at
// the end.
const Kind kKinds[] = {
    {4, 2, 1, 320, 200},  {6, 1, 1, 640, 200},  {16, 1, 4, 640, 350},
    {18, 1, 4, 640, 480}, {19, 8, 1, 320, 200},
};

// Builds a picture in which a misplaced row or column shows. Colours change every third column and
// each row is shifted by 7: in mode 18 there are 1 << 4 = 16 colours, and the pixel at 10,2 is (3
// + 14) % 16 = 1. k.Mode affects only the header's colour map, not the pixels.
PcxPicture PatternPicture(const Kind& k) {
  PcxPicture p = BlankPcx(k.Width, k.Height, k.BitsPerPixel, k.Planes);
  int colours = 1 << (k.BitsPerPixel * k.Planes);
  for (int y = 0; y < k.Height; ++y) {
    for (int x = 0; x < k.Width; ++x) p.At(x, y) = static_cast<uint8_t>((x / 3 + y * 7) % colours);
  }
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) {
      // The CGA modes get their colours in reverse, so colour 0 is white and the registers cannot
      // match by keeping an unreversed order. The other modes get a spread of values: colour 3,
      // component 2 is (159 + 180) & 255 = 83.
      p.ColorMap[i * 3 + c] = k.Mode == 4 || k.Mode == 6
                                  ? kCgaColours[15 - i][c]
                                  : static_cast<uint8_t>((i * 53 + c * 90) & 255);
    }
  }
  for (int i = 0; i < 768; ++i) p.TrailerColours[i] = static_cast<uint8_t>(i * 7 + 3);
  return p;
}

TEST_F(PcxTest, EachModeAndVersionDrawsThePictureWithItsColours) {
  for (const Kind& k : kKinds) {
    for (uint8_t version : {5, 3}) {
      SCOPED_TRACE(testing::Message() << "mode " << int{k.Mode} << " version " << int{version});
      StartTestMachine();
      ReadDacPalette();
      StartupPalette = TargetPalette;
      ModeColours defaults = DefaultsOf(k.Mode);
      PcxPicture p = PatternPicture(k);
      p.Version = version;
      Show(Write("p.pcx", p));
      ASSERT_EQ(PictureMode, k.Mode);
      ASSERT_EQ(Pc.Vga.Mode, k.Mode);
      ExpectScreen(p);
      // In these two modes a version 5 picture's colours go to TargetPalette and the Dac stays
      // black for the fade. In the other cases TargetPalette and the Dac must keep what they had.
      bool ownColours = version == 5 && (k.Mode == 18 || k.Mode == 19);
      if (ownColours) {
        EXPECT_TRUE(DacIsBlack());
        // 768 bytes are 256 colours of three components, 48 are 16 colours. The shift takes 8-bit
        // components to the Dac's 6 bits, so 255 becomes 63.
        for (int i = 0; i < (k.Mode == 19 ? 768 : 48); ++i) {
          uint8_t source = k.Mode == 19 ? p.TrailerColours[i] : p.ColorMap[i];
          ASSERT_EQ(TargetPalette.Bytes[i], source >> 2) << "byte " << i;
        }
        // Each register must point at the Dac entry of its own number, or the 16 colours loaded
        // there would appear under other colour numbers.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(Pc.Vga.PaletteRegisters[i], i);
      } else {
        EXPECT_EQ(std::memcmp(TargetPalette.Bytes, StartupPalette.Bytes, 768), 0);
        EXPECT_EQ(std::memcmp(Pc.Vga.Dac, defaults.Dac, sizeof defaults.Dac), 0);
      }
      if (version == 5 && (k.Mode == 4 || k.Mode == 6)) {
        // 15 - i undoes the reversed order PatternPicture put in the header. Version 5 in mode 16
        // is left out of both branches, as its registers have a test of their own below.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(Pc.Vga.PaletteRegisters[i], kCgaValues[15 - i]);
      } else if (!ownColours && !(version == 5 && k.Mode == 16)) {
        EXPECT_EQ(std::memcmp(Pc.Vga.PaletteRegisters, defaults.Registers, 16), 0);
      }
    }
  }
}

// Mode 16 shows every combination of 2-bit levels exactly (the EGA colours); modes 4 and 6
// show the CGA colours exactly and others as the nearest of them.
TEST_F(PcxTest, PaletteRegistersPackTheTwoBitLevels) {
  // The first rows stand on both sides of the level limits: 63 and 64, 127 and 128, 191 and 192.
  // The single-component rows that follow show a swapped or misplaced bit.
  const uint8_t kSamples[16][3] = {{0, 0, 0},   {63, 64, 127}, {128, 191, 192}, {255, 255, 255},
                                   {64, 0, 0},  {0, 64, 0},    {0, 0, 64},      {128, 0, 0},
                                   {0, 128, 0}, {0, 0, 128},   {192, 0, 0},     {0, 192, 0},
                                   {0, 0, 192}, {170, 85, 0},  {85, 255, 85},   {200, 100, 30}};
  PcxPicture p = BlankPcx(640, 350, 1, 4);
  std::memcpy(p.ColorMap, kSamples, 48);
  Show(Write("ega.pcx", p));
  ASSERT_EQ(PictureMode, 16);
  for (int i = 0; i < 16; ++i) {
    int r = kSamples[i][0] >> 6, g = kSamples[i][1] >> 6, b = kSamples[i][2] >> 6;
    // The high bit of each level goes to bits 2, 1 and 0 for red, green and blue, the low bit to
    // bits 5, 4 and 3. For 170, 85, 0 the levels are 2, 1, 0, which gives 4 | 16 = 0x14.
    int ega = (r >> 1) << 2 | (g >> 1) << 1 | (b >> 1) | (r & 1) << 5 | (g & 1) << 4 | (b & 1) << 3;
    EXPECT_EQ(Pc.Vga.PaletteRegisters[i], ega) << "colour " << i;
    for (int c = 0; c < 3; ++c) {
      // The four levels stand for the 6-bit values 0, 21, 42 and 63, so the colour is followed
      // through the register to the Dac entry it selects.
      EXPECT_EQ(Pc.Vga.Dac[Pc.Vga.PaletteRegisters[i]][c], 21 * (kSamples[i][c] >> 6));
    }
  }
  // The sixteen colours fill entries 0 to 15, and the one behind them must stay 0.
  EXPECT_EQ(PaletteRegisterTable[16], 0);

  // Bright red has no CGA colour of its own: red is nearest; orange is as near to brown,
  // light red and yellow, and takes the lowest of them (brown).
  PcxPicture cga = BlankPcx(320, 200, 2, 1);
  std::memcpy(cga.ColorMap, kCgaColours, 48);
  const uint8_t kRed[3] = {255, 0, 0}, kOrange[3] = {255, 128, 0};
  // Colours 1 and 2 are replaced; the rest stay exact CGA colours and are checked to be
  // unaffected.
  std::memcpy(cga.ColorMap + 3, kRed, 3);
  std::memcpy(cga.ColorMap + 6, kOrange, 3);
  Show(Write("cga.pcx", cga));
  ASSERT_EQ(PictureMode, 4);
  EXPECT_EQ(Pc.Vga.PaletteRegisters[1], 0x04);
  // The tie holds in 2-bit levels: orange is 3,2,0, and brown 2,1,0, light red 3,1,1 and yellow
  // 3,3,1 each differ from it by one step in two components. Measured on the 8-bit values, yellow
  // would be farther away.
  EXPECT_EQ(Pc.Vga.PaletteRegisters[2], 0x06);
  for (int i = 3; i < 16; ++i) EXPECT_EQ(Pc.Vga.PaletteRegisters[i], kCgaValues[i]) << i;
}

TEST_F(PcxTest, RunsCarryAcrossLinesAndPlanes) {
  // 10-byte lines: a run of 63 begins at the last byte of row 0 and passes six line ends,
  // into row 7.
  PcxPicture p = BlankPcx(10, 20, 8, 1);
  p.Version = 3;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 10; ++x) {
      // Colour 5 fills the last byte of row 0, rows 1 to 6 and two bytes of row 7: 1 + 60 + 2 =
      // 63, the longest run a count byte can hold. The next pixel is (6 + 7) % 11 = 2, which ends
      // it.
      int v = y == 0 ? (x < 9 ? x : 5) : y < 7 || (y == 7 && x < 2) ? 5 : (x * 3 + y) % 11;
      p.At(x, y) = static_cast<uint8_t>(v);
    }
  }
  p.RunsCrossLines = true;
  std::string bytes = EncodePcx(p);
  // Behind the 128-byte header come nine single bytes, then the count byte 0xC0 | 63 = 0xFF and
  // its value. This makes sure the file really holds the long run before the decoder is judged by
  // it.
  ASSERT_EQ(static_cast<uint8_t>(bytes[128 + 9]), 0xFF);
  ASSERT_EQ(bytes[128 + 10], 5);
  Show(Write("runs.pcx", bytes));
  ExpectScreen(p);

  // Four planes of one colour: one stream of runs over planes and lines.
  PcxPicture planes = BlankPcx(640, 350, 1, 4);
  for (int y = 0; y < 350; ++y) {
    // 13 is binary 1101 and 6 is 0110, so each plane line is all ones or all zeros, and
    // neighbouring planes with equal bits join into one run across the plane boundary.
    for (int x = 0; x < 640; ++x) planes.At(x, y) = y % 100 < 50 ? 13 : 6;
  }
  planes.RunsCrossLines = true;
  Show(Write("planes.pcx", planes));
  ExpectScreen(planes);
}

TEST_F(PcxTest, CountByteC0StoresNothingAndTakesTheNextByte) {
  PcxPicture p = BlankPcx(4, 2, 8, 1);
  p.Version = 3;
  p.Trailer = false;
  // C0 55 stores nothing, 1 2 3 4 fill row 0, and C2 9 stores two nines. The next C0 takes the
  // second C0 as its value, not as a count, so C2 10 is still read as a run of two tens.
  std::string data = {'\xC0', '\x55', 1, 2, 3, 4, '\xC2', 9, '\xC0', '\xC0', '\xC2', 10};
  Show(Write("c0.pcx", PcxHeaderBytes(p) + data));
  const int expected[2][4] = {{1, 2, 3, 4}, {9, 9, 10, 10}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GraphicsPixel(x, y), expected[y][x]) << x << "," << y;
  }
}

// A picture width with the padding expected on screen. At 636 pixels a plane line is 80 bytes and
// its last four bits show up to column 640; at 630 it is 79 bytes and the spare bits must be
// masked.
struct WidthCase {
  const char* Name;
  uint8_t BitsPerPixel, Planes;
  int Width;
  int PaddingShownUntil;  // the padding bits of the file show up to this column
  int PaddingColour;
};

// Rows end where the picture ends (the last byte masked), unless the planar writer copies all
// 80 bytes, which it never masks; rows wider than the screen are cut.
const WidthCase kWidths[] = {
    {"16 colours, 640", 1, 4, 640, 640, 15},   {"16 colours, 636", 1, 4, 636, 640, 15},
    {"16 colours, 630", 1, 4, 630, 630, 15},   {"2 colours, 640", 1, 1, 640, 640, 1},
    {"2 colours, 636", 1, 1, 636, 636, 1},     {"2 colours, 700", 1, 1, 700, 640, 1},
    {"4 colours, 318", 2, 1, 318, 318, 3},     {"256 colours, 317", 8, 1, 317, 317, 255},
    {"256 colours, 330", 8, 1, 330, 320, 255},
};

TEST_F(PcxTest, RowsAreMaskedAtThePictureWidthAndCutAtTheScreenEdge) {
  for (const WidthCase& w : kWidths) {
    SCOPED_TRACE(w.Name);
    PcxPicture p = BlankPcx(w.Width, 3, w.BitsPerPixel, w.Planes);
    p.Version = 3;
    // Padding bits of one give the highest colour number, so a padding pixel that gets through
    // differs from the background 0.
    p.PaddingOnes = true;
    int colours = 1 << (w.BitsPerPixel * w.Planes);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < w.Width; ++x) p.At(x, y) = static_cast<uint8_t>((x / 4 + y) % colours);
    }
    Show(Write("w.pcx", p));
    ASSERT_TRUE(!InTextMode());
    PcxPicture shown = p;  // what the screen can hold of it
    // The comparison stops at the screen's edge, but Width must stay the full picture width
    // because it is also the step from one row to the next in Pixels.
    ExpectScreen(shown, w.PaddingShownUntil, w.PaddingColour);
  }
}

TEST_F(PcxTest, YminIsTheFirstScreenRow) {
  // 200 rows from row 10: rows 200 and on would wrap to the top of the window; they are cut.
  PcxPicture p = PatternPicture(kKinds[4]);
  p.Ymin = 10;
  Show(Write("y10.pcx", p));
  ASSERT_EQ(PictureMode, 19);
  // Changed only after the file is written: screen rows 10 to 199 hold 190 of the 200 rows.
  p.Height = 190;
  ExpectScreen(p);
  // The screen takes 320 * 200 = 64000 bytes of the 64 KB window, so rows written past its end
  // would be found here.
  for (int i = 64000; i < 65536; ++i) ASSERT_EQ(Pc.LinearMemory[i], 0) << i;

  PcxPicture planar = BlankPcx(640, 340, 1, 4);
  // Rows 10 to 349 end exactly at the last row of mode 16, so nothing is cut, and the diagonal
  // shows any shift in either direction.
  planar.Ymin = 10;
  for (int y = 0; y < 340; ++y) planar.At(y, y) = 12;
  Show(Write("y10planar.pcx", planar));
  ASSERT_EQ(PictureMode, 16);
  ExpectScreen(planar);
}

TEST_F(PcxTest, HeightChoosesBetween350And480Rows) {
  for (int height : {350, 351, 481}) {
    SCOPED_TRACE(height);
    // Mode 18 in the kind only selects the colour pattern. The mode shown must follow from the
    // height in the file, which is why 350 rows are expected in mode 16.
    PcxPicture p = PatternPicture({18, 1, 4, 640, height});
    Show(Write("h.pcx", p));
    ASSERT_EQ(PictureMode, height == 350 ? 16 : 18);
    EXPECT_EQ(MaxRow, height == 350 ? 349 : 479);
    p.Height = std::min(height, 480);
    ExpectScreen(p);
  }
}

TEST_F(PcxTest, TrailerWithoutMarkerKeepsTheDefaultColours) {
  PcxPicture first = PatternPicture(kKinds[4]);
  Show(Write("first.pcx", first));
  // The first picture leaves known colours in PcxPalette. The second has no valid trailer marker,
  // so it must leave them there unread and unused, and TargetPalette must get the mode's defaults
  // instead of the earlier picture's colours.
  Palette firstColours = PcxPalette;
  ModeColours defaults = DefaultsOf(19);

  PcxPicture second = PatternPicture(kKinds[4]);
  second.TrailerMarker = 0;
  Show(Write("second.pcx", second));
  ExpectScreen(second);
  EXPECT_TRUE(DacIsBlack());
  EXPECT_EQ(std::memcmp(TargetPalette.Bytes, defaults.Dac, 768), 0);
  EXPECT_EQ(std::memcmp(PcxPalette.Bytes, firstColours.Bytes, 768), 0);
}

TEST_F(PcxTest, FadeInBringsUpThePicturesOwnColours) {
  PcxPicture p = PatternPicture(kKinds[3]);
  Show(Write("p.pcx", p));
  FadeIn();
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) ASSERT_EQ(Pc.Vga.Dac[i][c], p.ColorMap[i * 3 + c] >> 2);
  }
}

TEST_F(PcxTest, TruncatedFileShowsTheRowsThatArrived) {
  // Literal bytes only: each row is exactly 320 bytes of the file.
  PcxPicture p = BlankPcx(320, 200, 8, 1);
  p.Version = 3;
  p.Trailer = false;
  for (int y = 0; y < 200; ++y) {
    // Neighbours always differ and the values 1 and 2 are below 0xC0, so the encoder has no runs
    // to write and needs no count bytes. The size check below confirms it.
    for (int x = 0; x < 320; ++x) p.At(x, y) = static_cast<uint8_t>(1 + (x + y) % 2);
  }
  std::string bytes = EncodePcx(p);
  ASSERT_EQ(bytes.size(), 128u + 320 * 200);
  // Keeps 50 whole rows and 100 bytes of the next, so the cut falls inside a row.
  Show(Write("cut.pcx", bytes.substr(0, 128 + 320 * 50 + 100)));
  ASSERT_EQ(Pc.Vga.Mode, 19);
  for (int y = 50; y < 200; ++y) {
    // What was not read stays colour 0: row 50 from column 100 on, and all rows below it.
    for (int x = y == 50 ? 100 : 0; x < 320; ++x) p.At(x, y) = 0;
  }
  ExpectScreen(p);
}

TEST_F(PcxTest, RowsOutsideTheScreenAreClipped) {
  struct Case {
    Kind K;
    int16_t Ymin;
  };
  // The cases cross the top edge, cross the bottom edge or miss the screen completely. The mode
  // follows the number of rows, not where they end: 400 rows from -300 end at row 99 and still
  // need mode 18.
  const Case kCases[] = {
      {{19, 8, 1, 320, 20}, -5},    {{19, 8, 1, 320, 20}, 195},   {{6, 1, 1, 640, 20}, 195},
      {{4, 2, 1, 320, 20}, -7},     {{16, 1, 4, 640, 20}, 340},   {{18, 1, 4, 640, 400}, 470},
      {{18, 1, 4, 640, 400}, -300}, {{19, 8, 1, 320, 20}, 30000}, {{19, 8, 1, 320, 20}, -32768},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << int{c.K.Mode} << " Ymin " << c.Ymin);
    PcxPicture p = PatternPicture(c.K);
    p.Ymin = c.Ymin;
    Show(Write("clip.pcx", p));
    ASSERT_EQ(Pc.Vga.Mode, c.K.Mode);
    ExpectScreen(p);
    // Nothing lands in the memory beyond the screen either.
    for (int i = 64000; i < 65536; ++i) ASSERT_EQ(Pc.LinearMemory[i], 0);
    // Modes 4 and 6 keep even and odd rows in two banks of 8000 bytes, at 0 and at 8192. The gap
    // between them and everything from 16192 on must stay untouched.
    for (int i = 8000; i < 8192; ++i) ASSERT_EQ(Pc.TextMemory[i], 0);
    for (int i = 16192; i < 32768; ++i) ASSERT_EQ(Pc.TextMemory[i], 0);
    for (const auto& plane : Pc.Planes) {
      // 640 by 480 pixels take 38400 bytes in each plane.
      for (int i = 38400; i < 65536; ++i) ASSERT_EQ(plane[i], 0);
    }
  }
}

TEST_F(PcxTest, LongestLineThatFitsIsShown) {
  PcxPicture p = BlankPcx(320, 4, 8, 1);
  // A run of 63 that begins on the last byte of a line reaches 62 bytes past it, so the buffer
  // needs that much room behind the longest line accepted.
  p.BytesPerLine = kLineBufferSize - kMaxRunOverhang;
  p.Version = 3;
  // Only row 2 has colours, so a decoder that loses count of the long padded lines puts them in
  // another row. Values start again at 0 from column 256.
  for (int x = 0; x < 320; ++x) p.At(x, 2) = static_cast<uint8_t>(x);
  Show(Write("wide.pcx", p));
  ASSERT_FALSE(InTextMode());
  ExpectScreen(p);
}

// One way for ShowPcx to fail. Make may change the picture, or the bytes made from it, before they
// are written; the read and close faults are set on the finished file.
struct Failure {
  const char* Name;
  std::function<std::string(PcxPicture&)> Make;  // file bytes, from a valid 16-colour picture
  const char* Message;     // the file's name follows a message ending in "- ", or stands at @
  long FailReadsFrom = 0;  // > 0: reads fail from this position, < 0: this far before the end
  bool FailClose = false;
};

// Replaces the 16-colour picture by a 256-colour one in place and returns the same object, so it
// can stand inside an expression.
PcxPicture& AsLinear(PcxPicture& p) {
  p = BlankPcx(320, 200, 8, 1);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) p.At(x, y) = static_cast<uint8_t>(x ^ y);
  }
  return p;
}

const Failure kFailures[] = {
    {"header cut short", [](PcxPicture& p) { return EncodePcx(p).substr(0, 100); },
     "Error reading file - "},
    {"manufacturer",
     [](PcxPicture& p) {
       p.Manufacturer = 11;
       return EncodePcx(p);
     },
     kPcxNotValid},
    {"encoding",
     [](PcxPicture& p) {
       p.Encoding = 0;
       return EncodePcx(p);
     },
     kPcxNotValid},
    {"3 planes of 8 bits",
     [](PcxPicture& p) {
       p.NPlanes = 3;
       p.BitsPerPixel = 8;
       return EncodePcx(p);
     },
     kPcxWrongFormat},
    {"4 planes of 2 bits",
     [](PcxPicture& p) {
       p.BitsPerPixel = 2;
       return EncodePcx(p);
     },
     kPcxWrongFormat},
    {"2 planes of 1 bit",
     [](PcxPicture& p) {
       p.NPlanes = 2;
       return EncodePcx(p);
     },
     kPcxWrongFormat},
    {"1 plane of 4 bits",
     [](PcxPicture& p) {
       p.NPlanes = 1;
       p.BitsPerPixel = 4;
       return EncodePcx(p);
     },
     kPcxWrongFormat},
    {"4 planes beyond the line buffer",
     [](PcxPicture& p) {
       // Four planes of 985 bytes are 3940, just over the limit of 3938 for all planes together.
       p.BytesPerLine = 985;
       return PcxHeaderBytes(p) + std::string(5000, '\x01');
     },
     kPcxWrongFormat},
    {"1 plane beyond the line buffer",
     [](PcxPicture& p) {
       // One byte more than the longest line that is accepted.
       AsLinear(p).BytesPerLine = 3939;
       return PcxHeaderBytes(p) + std::string(5000, '\x01');
     },
     kPcxWrongFormat},
    {"width not positive",
     [](PcxPicture& p) {
       std::string b = EncodePcx(p);
       // Xmin is at offset 4 and Xmax at 8, low byte first, so the width is 0 - 1 + 1 = 0.
       b[4] = 1, b[5] = 0, b[8] = 0, b[9] = 0;  // Xmax 0 below Xmin 1
       return b;
     },
     kPcxWrongFormat},
    {"256 colours, shorter than the trailer",
     [](PcxPicture& p) { return PcxHeaderBytes(AsLinear(p)) + std::string(600, '\x01'); },
     "Error reading file - "},
    {"256 colours, trailer unreadable", [](PcxPicture& p) { return EncodePcx(AsLinear(p)); },
     "Error reading file - ", -769},
    {"read fails in a line", [](PcxPicture& p) { return EncodePcx(p); }, "Error reading file - ",
     6000},
    {"close fails", [](PcxPicture& p) { return EncodePcx(p); },
     "Error closing file - @ - disk may be full", 0, true},
};

TEST_F(PcxTest, FailuresLeaveTheirMessageOnATextScreen) {
  for (const Failure& f : kFailures) {
    SCOPED_TRACE(f.Name);
    StartTestMachine();
    PcxPicture p = PatternPicture(kKinds[3]);
    std::string bytes = f.Make(p);
    std::string path = Write("bad.pcx", bytes);
    if (f.FailReadsFrom > 0) FailReadsFrom(path, f.FailReadsFrom);
    // A negative position counts from the end: -769 makes reading fail at the marker in front of
    // the 768 trailer bytes, while the image data before it stays readable.
    if (f.FailReadsFrom < 0) FailReadsFrom(path, static_cast<long>(bytes.size()) + f.FailReadsFrom);
    if (f.FailClose) FailCloseOf(path);
    // Counted before Show, so a file left open on a failing path raises the second count.
    int files = OpenDescriptorCount();
    Show(path);
    ClearFileFaults();
    std::string message = f.Message;
    if (message.size() > 2 && message.compare(message.size() - 2, 2, "- ") == 0) message += path;
    size_t at = message.find('@');
    if (at != std::string::npos) message.replace(at, 1, path);
    ExpectMessage(message);
    EXPECT_EQ(OpenDescriptorCount(), files) << "the file is closed";
  }
}

TEST_F(PcxTest, MissingFileCannotBeOpened) {
  Show(Dir / "absent.pcx");
  ExpectMessage("Can't open file - " + (Dir / "absent.pcx"));
}

TEST_F(PcxTest, LongMessagesAreCutTo80Characters) {
  // With the folder in front the path is longer than 80 characters. The first 21 columns hold the
  // message's own words, so the path is cut after 59 characters and the words that would follow it
  // do not appear.
  std::string name = Dir / (std::string(70, 'n') + ".pcx");
  std::string path = Write(std::string(70, 'n') + ".pcx", PatternPicture(kKinds[1]));
  ASSERT_EQ(path, name);
  FailCloseOf(path);
  Show(path);
  EXPECT_EQ(View(PcxFileName), path.substr(0, 80));
  ExpectMessage("Error closing file - " + path);
}

}  // namespace
