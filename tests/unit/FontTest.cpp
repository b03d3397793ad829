// The PSF font reader: PSF1 and PSF2 fonts as the console-data package ships them, and the
// malformed headers that must be refused rather than read beyond the file.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pc/Font.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMachine.h"
#include "tests/support/VgaReference.h"

namespace {

void Put32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A PSF2 font of 256 glyphs whose row r of glyph g is the byte g ^ r (for each row byte).
std::vector<uint8_t> Psf2(uint32_t glyphBytes, uint32_t height, uint32_t width,
                          uint32_t count = 256, uint32_t header = 32) {
  std::vector<uint8_t> d(header + size_t{count} * glyphBytes);
  const uint8_t magic[4] = {0x72, 0xB5, 0x4A, 0x86};
  for (int i = 0; i < 4; ++i) d[i] = magic[i];
  Put32(d, 8, header);
  Put32(d, 16, count);
  Put32(d, 20, glyphBytes);
  Put32(d, 24, height);
  Put32(d, 28, width);
  for (uint32_t g = 0; g < count; ++g) {
    for (uint32_t b = 0; b < glyphBytes; ++b) {
      uint32_t rowBytes = (width + 7) / 8;
      d[header + g * glyphBytes + b] = static_cast<uint8_t>(g ^ (rowBytes ? b / rowBytes : b));
    }
  }
  return d;
}

std::vector<uint8_t> Psf1(int height) {
  std::vector<uint8_t> d(4 + 256 * static_cast<size_t>(height));
  d[0] = 0x36;
  d[1] = 0x04;
  d[3] = static_cast<uint8_t>(height);
  for (int g = 0; g < 256; ++g) {
    for (int r = 0; r < height; ++r) d[4 + g * height + r] = static_cast<uint8_t>(g ^ r);
  }
  return d;
}

TEST(PsfFont, ReadsPsf1AndPsf2GlyphsIntoSixteenRows) {
  struct Case {
    const char* What;
    std::vector<uint8_t> Data;
    int Height;
  } cases[] = {
      {"PSF1 8x16", Psf1(16), 16},
      {"PSF1 8x8: rows below blank", Psf1(8), 8},
      {"PSF2 8x16", Psf2(16, 16, 8), 16},
      {"PSF2 8x14 with a longer header", Psf2(14, 14, 8, 256, 40), 14},
      {"PSF2 of 512 glyphs", Psf2(16, 16, 8, 512), 16},
      {"PSF2 8x32: its first 16 rows", Psf2(32, 32, 8), 16},
  };
  for (const Case& c : cases) {
    uint8_t glyphs[256 * 16];
    ASSERT_TRUE(ParsePsfFont(c.Data.data(), c.Data.size(), glyphs)) << c.What;
    for (int g = 0; g < 256; ++g) {
      for (int r = 0; r < 16; ++r) {
        int expected = r < c.Height ? (g ^ r) & 0xFF : 0;
        ASSERT_EQ(glyphs[g * 16 + r], expected) << c.What << ": glyph " << g << " row " << r;
      }
    }
  }
}

// Each font is exactly as long as its header says, so that a read past it is one past the
// allocation (which the sanitizer tree reports).
TEST(PsfFont, RefusesHeadersThatDoNotDescribeTheirGlyphs) {
  std::vector<uint8_t> shortPsf1 = Psf1(16);
  shortPsf1.pop_back();
  std::vector<uint8_t> shortPsf2 = Psf2(16, 16, 8);
  shortPsf2.pop_back();
  struct Case {
    const char* What;
    std::vector<uint8_t> Data;
  } cases[] = {
      {"PSF2 glyphs of 1 byte for 16 rows", Psf2(1, 16, 8)},
      {"PSF2 glyphs of 15 bytes for 16 rows", Psf2(15, 16, 8)},
      {"PSF2 of 255 glyphs", Psf2(16, 16, 8, 255)},
      {"PSF2 of width 0", Psf2(16, 16, 0)},
      {"PSF2 of height 0", Psf2(16, 0, 8)},
      {"PSF2 one byte short", shortPsf2},
      {"PSF1 one byte short", shortPsf1},
      {"PSF1 of height 0", Psf1(0)},
      {"no magic", std::vector<uint8_t>(4096, 0)},
  };
  for (const Case& c : cases) {
    uint8_t glyphs[256 * 16] = {};
    EXPECT_FALSE(ParsePsfFont(c.Data.data(), c.Data.size(), glyphs)) << c.What;
  }
}

// The default font is the console's with the VGA's own glyphs where the two differ: those four
// glyphs as the VGA draws them, every other row as the file holds it.
TEST(VgaFont, DefaultFontHasTheVgaGlyphsWhereTheConsoleFontDiffers) {
  const char* chosen = std::getenv("LUMIVOX_FONT");
  if (chosen && *chosen) GTEST_SKIP() << "LUMIVOX_FONT names another font";
  gzFile f = gzopen("/usr/share/consolefonts/default8x16.psf.gz", "rb");
  if (!f) SKIP_WITHOUT("no console-data font");
  std::vector<uint8_t> file(1 << 16);
  file.resize(static_cast<size_t>(std::max(0, gzread(f, file.data(), file.size()))));
  gzclose(f);
  uint8_t console[256 * 16];
  ASSERT_TRUE(ParsePsfFont(file.data(), file.size(), console));
  EXPECT_NE(console[0x2D * 16 + 7], 0xFE);  // the console's own glyphs differ
  EXPECT_NE(console[0xF4 * 16 + 5], 0x18);
  ReferenceFont reference;
  const char* reason = "";
  ASSERT_TRUE(LoadReferenceFont(reference, reason)) << reason;
  const uint8_t* expected = &reference.Rows[0][0];
  ASSERT_TRUE(VgaFontLoaded());
  const uint8_t* font = VgaFont();
  for (int g = 0; g < 256; ++g) {
    for (int r = 0; r < 16; ++r) {
      EXPECT_EQ(font[g * 16 + r], expected[g * 16 + r]) << "glyph " << g << " row " << r;
    }
  }
}

// LUMIVOX_FONT for one machine: set, the machine reset (which empties the font cache and loads
// the font), and what that said on standard error.
struct ChosenFont {
  std::vector<uint8_t> Glyphs;
  std::string Said;
};

ChosenFont ReadChosenFont(const std::string& path) {
  setenv("LUMIVOX_FONT", path.c_str(), 1);
  testing::internal::CaptureStderr();
  StartTestMachine();  // the text mode's font is loaded into the VGA's plane 2 at once
  const uint8_t* font = VgaFont();
  ChosenFont chosen{std::vector<uint8_t>(font, font + 256 * 16), ""};
  chosen.Said = testing::internal::GetCapturedStderr();
  unsetenv("LUMIVOX_FONT");
  return chosen;
}

std::vector<uint8_t> DefaultGlyphs() {
  unsetenv("LUMIVOX_FONT");
  StartTestMachine();
  const uint8_t* font = VgaFont();
  return std::vector<uint8_t>(font, font + 256 * 16);
}

// A font asked for is used as it is, and read again for the next machine: the cache is part of
// the machine's record.
TEST(VgaFont, ChosenFontIsReadForEachMachine) {
  TempDir dir;
  std::vector<uint8_t> psf = Psf2(16, 16, 8);
  std::ofstream(dir / "chosen.psf", std::ios::binary)
      .write(reinterpret_cast<const char*>(psf.data()), static_cast<std::streamsize>(psf.size()));
  ChosenFont chosen = ReadChosenFont(dir / "chosen.psf");
  EXPECT_EQ(chosen.Said, "");
  for (int g = 0; g < 256; ++g) {
    for (int r = 0; r < 16; ++r) ASSERT_EQ(chosen.Glyphs[g * 16 + r], g ^ r) << g << " " << r;
  }
  EXPECT_NE(DefaultGlyphs(), chosen.Glyphs);
}

// A font asked for that cannot be used is said on standard error, with the reason, and the
// default font is shown instead; a file that never ends is read no further than a font's size.
TEST(VgaFont, UnusableChosenFontIsSaidAndTheDefaultShown) {
  TempDir dir;
  std::ofstream(dir / "junk.psf") << "no font at all, only words";
  std::ofstream(dir / "empty.psf").close();
  std::vector<uint8_t> big(2u << 20, 0);
  std::ofstream(dir / "big.psf", std::ios::binary)
      .write(reinterpret_cast<const char*>(big.data()), static_cast<std::streamsize>(big.size()));
  const std::vector<uint8_t> defaultGlyphs = DefaultGlyphs();
  struct Case {
    std::string Path;
    const char* Reason;
  } cases[] = {
      {dir / "missing.psf", "cannot open it: No such file or directory"},
      {"/dev/zero", "it is larger than 1 MiB, which no console font is"},
      {dir / "big.psf", "it is larger than 1 MiB, which no console font is"},
      {dir / "junk.psf", "it is no PSF font of 256 glyphs at most 8 dots wide"},
      {dir / "empty.psf", "it is empty"},
      {dir.Path, "cannot read it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    ChosenFont chosen = ReadChosenFont(c.Path);
    EXPECT_EQ(chosen.Said.rfind("lumivox: LUMIVOX_FONT: \"" + c.Path + "\": " + c.Reason, 0), 0u)
        << chosen.Said;
    EXPECT_NE(chosen.Said.find("; the default font is used\n"), std::string::npos) << chosen.Said;
    EXPECT_EQ(std::count(chosen.Said.begin(), chosen.Said.end(), '\n'), 1) << chosen.Said;
    EXPECT_EQ(chosen.Glyphs, defaultGlyphs);
  }
}

}  // namespace
