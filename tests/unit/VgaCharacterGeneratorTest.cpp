// The emulated VGA's character generator against the VGA's documented behaviour: fonts loaded by
// the video BIOS (int 10h AH=11h) land in plane 2's font maps and can be read back through the
// read map select as a program does; the character map select gives 512 glyphs with attribute
// bit 3 still reaching the attribute controller; the display draws what plane 2 holds, in 8- or
// 9-dot cells; a mode set brings the ROM font back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/headless/HeadlessHost.h"
#include "picturefile/PngReader.h"
#include "platform/Machine.h"
#include "platform/pc/CharacterGenerator.h"
#include "platform/pc/Font.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Render.h"
#include "platform/pc/RomFonts.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMachine.h"

namespace {

void Video(Registers& r) {
  CallInterrupt(0x10, r);
}

// A 16-row font whose glyph g has row y = (g * 7) ^ (y * 29) ^ salt: every glyph differs from
// the ROM's and from another salt's.
std::vector<uint8_t> PatternFont(int count, int height, uint8_t salt) {
  std::vector<uint8_t> font(static_cast<size_t>(count) * height);
  for (int g = 0; g < count; ++g) {
    for (int y = 0; y < height; ++y)
      font[g * height + y] = static_cast<uint8_t>((g * 7) ^ (y * 29) ^ salt);
  }
  return font;
}

void LoadFont(uint8_t function, const std::vector<uint8_t>& font, int count, int first, int map,
              int height) {
  Registers r;
  r.ax = static_cast<uint16_t>(0x1100 | function);
  r.Table = font.data();
  r.cx = static_cast<uint16_t>(count);
  r.dx = static_cast<uint16_t>(first);
  r.bx = static_cast<uint16_t>((height << 8) | map);
  Video(r);
}

// What a program does to read plane 2 (the BIOS's own sequence): map mask plane 2, sequential
// addressing, read map 2, no odd/even, A000h mapped; and back to the text mode's state.
struct RegisterWrite {
  uint16_t IndexPort;
  uint8_t Index, Opened, Closed;
};
constexpr RegisterWrite kPlane2Access[] = {
    {0x3C4, 2, 0x04, 0x03}, {0x3C4, 4, 0x07, 0x03}, {0x3CE, 4, 0x02, 0x00},
    {0x3CE, 5, 0x00, 0x10}, {0x3CE, 6, 0x04, 0x0E},
};
void AccessPlane2(bool open) {
  for (const RegisterWrite& w : kPlane2Access) {
    OutPort(w.IndexPort, w.Index);
    OutPort(static_cast<uint16_t>(w.IndexPort + 1), open ? w.Opened : w.Closed);
  }
}
void OpenPlane2() {
  AccessPlane2(true);
}
void ClosePlane2() {
  AccessPlane2(false);
}

// The rows of a glyph slot read through A000h.
std::vector<uint8_t> ReadSlot(int map, int glyph, int rows) {
  std::vector<uint8_t> out;
  const uint32_t at = FontMapOffset(map) + glyph * 32;
  for (int y = 0; y < rows; ++y) out.push_back(PeekByte(0xA000, static_cast<uint16_t>(at + y)));
  return out;
}

std::vector<uint8_t> Rows(const uint8_t* glyph, int rows) {
  return std::vector<uint8_t>(glyph, glyph + rows);
}

class VgaCharacterGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override { StartTestMachine(); }

  // The dots of one cell in the rendered display, row by row, as 1 (foreground) or 0.
  std::vector<uint8_t> CellDots(int column, int row, int& width) {
    Pc.Vga.Crtc[0x0A] |= 0x20;  // no cursor over the cells
    Frame frame;
    RenderDisplay(frame, 0);
    width = frame.Width / 80;
    const uint8_t attr = Pc.TextMemory[(row * 80 + column) * 2 + 1];
    const uint32_t fg = PaletteColourRgb(attr & 15);
    std::vector<uint8_t> dots;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < width; ++x) {
        dots.push_back(frame.Pixels[(row * 16 + y) * frame.Width + column * width + x] == fg);
      }
    }
    return dots;
  }
};

// The dots a glyph's rows give in an 8-dot cell.
std::vector<uint8_t> GlyphDots(const std::vector<uint8_t>& rows, int width) {
  std::vector<uint8_t> dots;
  for (uint8_t bits : rows) {
    for (int x = 0; x < width; ++x) dots.push_back(x < 8 && ((bits >> (7 - x)) & 1));
  }
  return dots;
}

TEST_F(VgaCharacterGeneratorTest, FontLoadedByTheBiosReadsBackThroughPlaneTwoAndIsDrawn) {
  struct Case {
    const char* What;
    uint8_t Function;
    int Map, First, Count;
  } cases[] = {
      {"1110h, all 256 glyphs into map 0", 0x10, 0, 0, 256},
      {"1100h, 16 glyphs from 41h into map 3 (48 KiB)", 0x00, 3, 0x41, 16},
      {"1100h, 8 glyphs from F8h into map 5 (24 KiB), cut at FFh", 0x00, 5, 0xF8, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    StartTestMachine();
    const std::vector<uint8_t> font = PatternFont(c.Count, 16, 0x5A);
    LoadFont(c.Function, font, c.Count, c.First, c.Map, 16);
    OpenPlane2();
    for (int g = 0; g < 256; ++g) {
      const int i = g - c.First;
      const bool loaded = i >= 0 && i < c.Count;
      std::vector<uint8_t> expected =
          loaded ? Rows(&font[i * 16], 16)
                 : (c.Map == 0 ? Rows(VgaFont() + g * 16, 16) : std::vector<uint8_t>(16, 0));
      ASSERT_EQ(ReadSlot(c.Map, g, 16), expected) << "glyph " << g;
    }
    ClosePlane2();
    // Text memory (planes 0 and 1) is untouched by the font's writes.
    EXPECT_EQ(Pc.TextMemory[0], ' ');
    EXPECT_EQ(Pc.TextMemory[1], 0x07);
  }
  // The display draws map 0's glyphs: a cell of 41h in the loaded font.
  StartTestMachine();
  const std::vector<uint8_t> font = PatternFont(256, 16, 0x33);
  LoadFont(0x10, font, 256, 0, 0, 16);
  Pc.TextMemory[0] = 0x41;
  Pc.TextMemory[1] = 0x0F;
  int width = 0;
  EXPECT_EQ(CellDots(0, 0, width), GlyphDots(Rows(&font[0x41 * 16], 16), 9));
  // 1110h with 16 rows keeps the screen's 25 rows and the BIOS's character height.
  Registers info;
  info.ax = 0x1130;
  Video(info);
  EXPECT_EQ(info.cx, 16);
  EXPECT_EQ(info.Dl(), 24);
}

TEST_F(VgaCharacterGeneratorTest, FontWrittenByTheProgramThroughPlaneTwoIsWhatTheDisplayShows) {
  const std::vector<uint8_t> glyph = PatternFont(1, 16, 0xC3);
  OpenPlane2();
  for (int y = 0; y < 16; ++y) PokeByte(0xA000, static_cast<uint16_t>(0xB0 * 32 + y), glyph[y]);
  ASSERT_EQ(ReadSlot(0, 0xB0, 16), glyph);
  ClosePlane2();
  // With A000h unmapped again, the planes are out of reach.
  EXPECT_EQ(PeekByte(0xA000, 0xB0 * 32), 0xFF);
  Pc.TextMemory[2] = 0xB0;
  Pc.TextMemory[3] = 0x1E;
  int width = 0;
  EXPECT_EQ(CellDots(1, 0, width), GlyphDots(glyph, 9));
  // Odd/even writes (the text mode's memory mode) reach plane 0 at even addresses (the
  // characters) and plane 1 at odd ones (the attributes), each at the address less its bit 0.
  OutPort(0x3CE, 6), OutPort(0x3CF, 0x06);  // A000h, odd/even chained
  PokeByte(0xA000, 4, 'Z');
  PokeByte(0xA000, 5, 0x4E);
  EXPECT_EQ(Pc.TextMemory[4], 'Z');
  EXPECT_EQ(Pc.TextMemory[5], 0x4E);
  EXPECT_EQ(PeekByte(0xA000, 5), 0x4E);  // odd/even reads: plane 1 for an odd address
}

TEST_F(VgaCharacterGeneratorTest, TwoMapsSelectedGive512GlyphsByAttributeBitThree) {
  const std::vector<uint8_t> first = PatternFont(256, 16, 0x11),
                             second = PatternFont(256, 16, 0x99);
  LoadFont(0x00, first, 256, 0, 0, 16);
  LoadFont(0x00, second, 256, 0, 1, 16);
  // Map B (attribute bit 3 clear) 0, map A (bit 3 set) 1: bits 2-3 of the select name map A.
  Registers select;
  select.ax = 0x1103;
  select.bx = 0x04;
  Video(select);
  EXPECT_EQ(Pc.Vga.Sequencer[3], 0x04);
  Pc.TextMemory[0] = 0x61, Pc.TextMemory[1] = 0x07;  // bit 3 clear: map 0
  Pc.TextMemory[2] = 0x61, Pc.TextMemory[3] = 0x0F;  // bit 3 set: map 1
  int width = 0;
  EXPECT_EQ(CellDots(0, 0, width), GlyphDots(Rows(&first[0x61 * 16], 16), 9));
  EXPECT_EQ(CellDots(1, 0, width), GlyphDots(Rows(&second[0x61 * 16], 16), 9));
  // Bit 3 still brightens the foreground: the second cell is drawn in colour 15, not 7.
  Frame frame;
  RenderDisplay(frame, 0);
  bool bright = false;
  for (int y = 0; y < 16; ++y) {
    for (int x = 9; x < 18; ++x) bright |= frame.Pixels[y * 720 + x] == PaletteColourRgb(15);
  }
  EXPECT_TRUE(bright);
  // With the colour plane enable leaving bit 3 out (1000h, register 12h), both show colour 7.
  Registers planes;
  planes.ax = 0x1000;
  planes.bx = 0x0712;
  Video(planes);
  EXPECT_EQ(PaletteColourRgb(15), PaletteColourRgb(7));
  EXPECT_EQ(CellDots(1, 0, width), GlyphDots(Rows(&second[0x61 * 16], 16), 9));
  // The same map twice is 256 glyphs: bit 3 picks nothing.
  select.bx = 0x05;  // B = 1, A = 1
  Video(select);
  EXPECT_EQ(CellDots(0, 0, width), GlyphDots(Rows(&second[0x61 * 16], 16), 9));
}

TEST_F(VgaCharacterGeneratorTest, ModeSetBringsTheRomFontBack) {
  for (uint8_t mode : {0x03, 0x83}) {  // bit 7 keeps memory, but the font is loaded all the same
    SCOPED_TRACE(static_cast<int>(mode));
    LoadFont(0x10, PatternFont(256, 16, 0x77), 256, 0, 0, 16);
    Registers select;
    select.ax = 0x1103;
    select.bx = 0x24;  // map A = 5
    Video(select);
    Registers set;
    set.ax = mode;
    Video(set);
    EXPECT_EQ(Pc.Vga.Sequencer[3], 0);
    EXPECT_EQ(std::memcmp(FontMap(0), VgaFont(), 16), 0);
    for (int g = 0; g < 256; ++g) {
      ASSERT_EQ(Rows(FontMap(0) + g * 32, 16), Rows(VgaFont() + g * 16, 16)) << g;
    }
  }
}

TEST_F(VgaCharacterGeneratorTest, RomFontsLoadIntoABlockAndTheInformationServiceFindsThem) {
  struct Case {
    uint8_t Function;
    int Height;
    const uint8_t* Rom;
    uint8_t Pointer;  // 1130h BH
  } cases[] = {
      {0x01, 14, VgaFont14(), 0x02},
      {0x02, 8, VgaFont8(), 0x03},
      {0x04, 16, VgaFont(), 0x06},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Height);
    StartTestMachine();
    // Map 2's slots hold a pattern first: rows past the font's height keep it.
    std::vector<uint8_t> fill(256 * 32, 0xE7);
    LoadFont(0x00, fill, 256, 0, 2, 32);
    Registers load;
    load.ax = static_cast<uint16_t>(0x1100 | c.Function);
    load.bx = 2;
    Video(load);
    for (int g = 0; g < 256; ++g) {
      const uint8_t* slot = FontMap(2) + g * 32;
      ASSERT_EQ(Rows(slot, c.Height), Rows(c.Rom + g * c.Height, c.Height)) << g;
      ASSERT_EQ(slot[c.Height], 0xE7) << g;
    }
    Registers info;
    info.ax = 0x1130;
    info.bx = static_cast<uint16_t>(c.Pointer << 8);
    Video(info);
    EXPECT_EQ(info.Table, c.Rom);
  }
  // The 8x8 font's upper half for int 1Fh.
  Registers info;
  info.ax = 0x1130;
  info.bx = 0x0400;
  Video(info);
  EXPECT_EQ(info.Table, VgaFont8() + 128 * 8);
}

TEST_F(VgaCharacterGeneratorTest, LoadsWithRecalculationFitTheRowsAndTheCursorToTheFont) {
  struct Case {
    uint8_t Function;
    int Height, Rows;
  } cases[] = {{0x12, 8, 50}, {0x11, 14, 28}, {0x14, 16, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Height);
    StartTestMachine();
    Registers load;
    load.ax = static_cast<uint16_t>(0x1100 | c.Function);
    Video(load);
    EXPECT_EQ(CharacterScanLines(), c.Height);
    EXPECT_EQ(TextRows(), c.Rows);
    Registers info;
    info.ax = 0x1130;
    Video(info);
    EXPECT_EQ(info.cx, c.Height);
    EXPECT_EQ(info.Dl(), c.Rows - 1);
    int start = 0, end = 0;
    CursorScanLines(start, end);
    EXPECT_EQ(end, c.Height - 2);
    Registers cursor;  // the BIOS data area's cursor type too, as 03h gives it
    cursor.ax = 0x0300;
    Video(cursor);
    EXPECT_EQ(cursor.Cl(), c.Height - 2);
    EXPECT_EQ(cursor.Ch(), c.Height - 3);
    // The display: rows of the font's height, the last row's cells at its place.
    Pc.TextMemory[((c.Rows - 1) * 80) * 2] = 0xDB;
    Pc.TextMemory[((c.Rows - 1) * 80) * 2 + 1] = 0x0F;
    Frame frame;
    RenderDisplay(frame, 0);
    ASSERT_EQ(frame.Height, 400);
    EXPECT_EQ(frame.Pixels[static_cast<size_t>((c.Rows - 1) * c.Height) * 720],
              PaletteColourRgb(15));
  }
}

TEST_F(VgaCharacterGeneratorTest, ClockingModeGivesEightOrNineDotCells) {
  Pc.TextMemory[0] = 0xC4, Pc.TextMemory[1] = 0x0F;  // a line graphics glyph: ─
  Pc.TextMemory[2] = 'M', Pc.TextMemory[3] = 0x0F;
  Frame nine;
  RenderDisplay(nine, 0);
  ASSERT_EQ(nine.Width, 720);
  OutPort(0x3C4, 1);
  OutPort(0x3C5, 0x01);
  Frame eight;
  RenderDisplay(eight, 0);
  ASSERT_EQ(eight.Width, 640);
  ASSERT_EQ(eight.Height, 400);
  // Each line's dots: the glyph's eight, then in 9-dot cells the ninth (C4h's repeats its eighth,
  // M's is background); 8-dot cells follow on directly.
  int line = 0;  // the bar of C4h
  while (line < 15 && FontMap(0)[0xC4 * 32 + line] != 0xFF) ++line;
  const uint8_t c4 = FontMap(0)[0xC4 * 32 + line], m = FontMap(0)['M' * 32 + line];
  const uint32_t fg = PaletteColourRgb(15), bg = PaletteColourRgb(0);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(eight.Pixels[line * 640 + x], (c4 >> (7 - x)) & 1 ? fg : bg);
    EXPECT_EQ(eight.Pixels[line * 640 + 8 + x], (m >> (7 - x)) & 1 ? fg : bg);
    EXPECT_EQ(nine.Pixels[line * 720 + 9 + x], (m >> (7 - x)) & 1 ? fg : bg);
  }
  EXPECT_EQ(nine.Pixels[line * 720 + 8], c4 & 1 ? fg : bg);
  EXPECT_EQ(nine.Pixels[line * 720 + 17], bg);
  // Line graphics off (mode control bit 2, through 1000h BL=10h): the ninth dot is background.
  OutPort(0x3C4, 1);
  OutPort(0x3C5, 0x00);
  Registers mode;
  mode.ax = 0x1000;
  mode.bx = static_cast<uint16_t>((Pc.Vga.AttributeModeControl & ~0x04) << 8 | 0x10);
  Video(mode);
  Frame plain;
  RenderDisplay(plain, 0);
  ASSERT_TRUE(c4 & 1);
  EXPECT_EQ(plain.Pixels[line * 720 + 8], bg);
  // A mode set brings 9 dots and line graphics back.
  Registers set;
  set.ax = 0x0003;
  Video(set);
  EXPECT_EQ(DotsPerCharacter(), 9);
  EXPECT_TRUE(LineGraphicsEnabled());
}

// The headless host's PNG dump is the display as the VGA holds it: in 8-dot mode its lines are
// 640 dots, each cell's eight dots straight after the last's.
TEST_F(VgaCharacterGeneratorTest, HeadlessDumpOfEightDotModeIs640DotsAcross) {
  TempDir dumps;
  HeadlessHost host;
  std::string error;
  ASSERT_TRUE(host.Configure("Enter", dumps.Path.c_str(), true, error)) << error;
  AttachHost(&host);
  for (int i = 0; i < 80; ++i) {
    Pc.TextMemory[i * 2] = static_cast<uint8_t>(i % 2 ? 0xDB : 'W');
    Pc.TextMemory[i * 2 + 1] = 0x1E;
  }
  OutPort(0x3C4, 1);
  OutPort(0x3C5, 0x01);
  host.WaitForKey();
  Frame frame;
  RenderDisplay(frame, host.NowMicros());
  AttachHost(&TheTestHost);
  PngPicture png;
  ASSERT_TRUE(ReadPngFile(dumps / "0001-key.png", png));
  EXPECT_EQ(png.Width, 640);
  EXPECT_EQ(png.Height, 400);
  ASSERT_EQ(png.Pixels.size(), frame.Pixels.size());
  EXPECT_TRUE(png.Pixels == frame.Pixels);
  // Cell 1 (a full block) fills dots 8-15 of every line of the first row, and cell 2 starts at
  // dot 16 with W's first dot.
  const uint32_t yellow = PaletteColourRgb(14);
  for (int y = 0; y < 16; ++y) {
    for (int x = 8; x < 16; ++x) ASSERT_EQ(png.Pixels[y * 640 + x], yellow) << x << "," << y;
  }
  const uint8_t w = FontMap(0)['W' * 32 + 4];
  EXPECT_EQ(png.Pixels[4 * 640 + 16], (w & 0x80) ? yellow : PaletteColourRgb(1));
}

// The ROM's 8x14 and 8x8 fonts: the VGA typeface's glyphs from Debian's console fonts, found
// through their Unicode tables, all but the few those fonts lack.
TEST(RomFonts, TakeTheVgaTypefaceInCodePage437Order) {
  if (VgaFontFileGlyphs(14) == 0) {
    SKIP_WITHOUT("console-setup-linux's Uni2-VGA14 is not installed (scripts/setup)");
  }
  EXPECT_GE(VgaFontFileGlyphs(14), 248);
  EXPECT_GE(VgaFontFileGlyphs(8), 248);
  // A box drawing glyph reaches from the cell's top to its bottom, the full block is full, the
  // blank blank.
  for (int height : {8, 14}) {
    const uint8_t* font = height == 8 ? VgaFont8() : VgaFont14();
    EXPECT_NE(font[0xB3 * height], 0) << height;               // │ at the top
    EXPECT_NE(font[0xB3 * height + height - 1], 0) << height;  // and at the bottom
    EXPECT_EQ(font[0xDB * height], 0xFF) << height;            // █
    EXPECT_EQ(font[0x20 * height + height / 2], 0) << height;  // a blank
  }
}

// A PSF font with a Unicode table read in code page 437 order: a glyph named by the table lands
// at its code page 437 place, others stay; a font without a table, of another height or cut
// short is refused untouched.
TEST(RomFonts, PsfUnicodeTablesPlaceGlyphsByCodePage437) {
  // PSF1, 256 glyphs of 8 rows, glyph g filled with g; the table names glyph 5 U+2588 (█, DBh)
  // and glyph 6 U+25C0 (◀, standing for 11h), every other glyph nothing.
  std::vector<uint8_t> psf1 = {0x36, 0x04, 0x02, 8};
  for (int g = 0; g < 256; ++g) psf1.insert(psf1.end(), 8, static_cast<uint8_t>(g));
  for (int g = 0; g < 256; ++g) {
    if (g == 5) psf1.insert(psf1.end(), {0x88, 0x25});
    if (g == 6) psf1.insert(psf1.end(), {0xC0, 0x25});
    psf1.insert(psf1.end(), {0xFF, 0xFF});
  }
  std::vector<uint8_t> glyphs(256 * 8, 0xEE);
  bool found[256] = {};
  ASSERT_TRUE(ParsePsfByCodePage437(psf1.data(), psf1.size(), 8, glyphs.data(), found));
  EXPECT_TRUE(found[0xDB]);
  EXPECT_TRUE(found[0x11]);
  EXPECT_EQ(glyphs[0xDB * 8], 5);
  EXPECT_EQ(glyphs[0x11 * 8 + 7], 6);
  EXPECT_FALSE(found['A']);
  EXPECT_EQ(glyphs['A' * 8], 0xEE);
  // PSF2 with UTF-8 entries: glyph 1 named 'A' and, after a sequence marker, nothing more.
  std::vector<uint8_t> psf2(32, 0);
  const uint8_t head[] = {0x72, 0xB5, 0x4A, 0x86, 0,  0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0,
                          2,    0,    0,    0,    14, 0, 0, 0, 14, 0, 0, 0, 8, 0, 0, 0};
  std::memcpy(psf2.data(), head, sizeof head);
  psf2.insert(psf2.end(), 14, 0x11);
  psf2.insert(psf2.end(), 14, 0x22);
  psf2.insert(psf2.end(), {0xFF, 'A', 0xFE, 'B', 0xFF});
  std::vector<uint8_t> fourteen(256 * 14, 0);
  bool found14[256] = {};
  ASSERT_TRUE(ParsePsfByCodePage437(psf2.data(), psf2.size(), 14, fourteen.data(), found14));
  EXPECT_EQ(fourteen['A' * 14 + 13], 0x22);
  EXPECT_FALSE(found14['B']);
  // Refusals leave the glyphs as they were.
  std::vector<uint8_t> untouched(256 * 8, 0xEE);
  std::vector<uint8_t> noTable = psf1;
  noTable[2] = 0;
  std::vector<uint8_t> cut(psf1.begin(), psf1.end() - 3);
  for (const std::vector<uint8_t>* bad : {&noTable, &cut}) {
    std::vector<uint8_t> g(256 * 8, 0xEE);
    bool f[256] = {};
    EXPECT_FALSE(ParsePsfByCodePage437(bad->data(), bad->size(), 8, g.data(), f));
    EXPECT_EQ(g, untouched);
  }
  std::vector<uint8_t> g(256 * 14, 0xEE);
  EXPECT_FALSE(ParsePsfByCodePage437(psf1.data(), psf1.size(), 14, g.data(), found));
}

}  // namespace
