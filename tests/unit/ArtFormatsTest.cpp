// The art engine's readers of the formats that are not ANSI: XBin, BIN, ArtWorx, iCEDraw,
// TundraDraw, PCBoard and Avatar. Each on its fixtures (rows checked by hand, the same picture in
// six formats held against its ANSI, ansilove's rendering held against it dot by dot where ansilove
// reads the format), small made-up files for each rule, and broken files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "art/ArtPalette.h"
#include "art/ArtReader.h"
#include "tests/support/Corpus.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TempDir.h"
#include "tools/ansilove-cells/AnsiloveCells.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string Fixture(const std::string& name) {
  return CorpusFolder("formats") + "/" + name;
}

bool HaveFixtures() {
  return fs::exists(Fixture("al_bs-alove.ans"));
}

ArtPiece ReadFixture(const std::string& name) {
  const std::vector<uint8_t> bytes = ReadBytes(Fixture(name));
  ArtPiece piece;
  std::string reason;
  EXPECT_TRUE(ReadArtFile(name, bytes.data(), bytes.size(), piece, reason))
      << name << ": " << reason;
  return piece;
}

// A row as text: the glyphs, with blanks as spaces and others as their code page 437 numbers
// where they are not printable ASCII.
std::string RowGlyphs(const ArtCanvas& canvas, int y, int from = 0, int count = -1) {
  std::string text;
  if (count < 0) count = canvas.Width - from;
  for (int x = from; x < from + count; ++x) {
    const uint8_t g = canvas.At(x, y).Glyph;
    if (g == 0 || g == 32) {
      text += ' ';
    } else if (g > 32 && g < 127) {
      text += static_cast<char>(g);
    } else {
      char number[8];
      std::snprintf(number, sizeof number, "<%d>", g);
      text += number;
    }
  }
  return text;
}

// What a cell shows: a cell of one colour (a blank, a glyph drawn in its own background, a full
// block) by that colour alone, others by glyph and both colours.
uint32_t Shown(const ArtCell& cell, bool ice) {
  const int fg = cell.Attribute & 15, bg = (cell.Attribute >> 4) & (ice ? 15 : 7);
  if (cell.Glyph == 0 || cell.Glyph == 32 || cell.Glyph == 255 || fg == bg) return 0x10000 | bg;
  if (cell.Glyph == 219) return 0x10000 | fg;
  return static_cast<uint32_t>(cell.Glyph << 8 | bg << 4 | fg);
}

// Cells that show differently, rows beyond a canvas's end counting as black blanks.
int ShownDifferences(const ArtCanvas& a, const ArtCanvas& b, std::string& first) {
  int differ = 0;
  const ArtCell blank{32, 0};
  for (int y = 0; y < std::max(a.Height, b.Height); ++y) {
    for (int x = 0; x < std::max(a.Width, b.Width); ++x) {
      const ArtCell& ca = (x < a.Width && y < a.Height) ? a.At(x, y) : blank;
      const ArtCell& cb = (x < b.Width && y < b.Height) ? b.At(x, y) : blank;
      if (Shown(ca, a.IceColours) != Shown(cb, b.IceColours)) {
        if (differ++ == 0) {
          char text[96];
          std::snprintf(text, sizeof text, "(%d,%d): %02x/%02x against %02x/%02x", x, y, ca.Glyph,
                        ca.Attribute, cb.Glyph, cb.Attribute);
          first = text;
        }
      }
    }
  }
  return differ;
}

// The canvas at another width, its cells in the same order (BIN at 160 against the ANSI at 80).
ArtCanvas Rewrapped(const ArtCanvas& canvas, int width) {
  ArtCanvas out = canvas;
  out.Width = width;
  out.Height = static_cast<int>((canvas.Cells.size() + width - 1) / width);
  out.Cells.resize(static_cast<size_t>(out.Height) * width);
  return out;
}

}  // namespace

// --- each format on its fixtures -------------------------------------------------------------

TEST(ArtFormats, OnePictureInSixFormatsShowsTheSame) {
  if (!HaveFixtures()) SKIP_WITHOUT(CorpusMissing("formats"));
  const ArtPiece ansi = ReadFixture("al_bs-alove.ans");
  ASSERT_EQ(ansi.Canvas.Width, 80);
  ASSERT_EQ(ansi.Canvas.Height, 59);
  struct Case {
    const char* Name;
    ArtFormat Format;
    int Width, Height;
  } cases[] = {
      {"al_bs-alove.xb", ArtFormat::XBin, 80, 59},
      {"al_bs-alove.adf", ArtFormat::ArtWorx, 80, 59},
      {"al_bs-alove.pcb", ArtFormat::PcBoard, 80, 59},
      // The TundraDraw file holds one blank row more above its last two (black) cells.
      {"al_bs-alove.tnd", ArtFormat::TundraDraw, 80, 60},
      // No SAUCE: 160 wide, two of the ANSI's rows in each; 29.5 rows, the last one half blank.
      {"al_bs-alove.bin", ArtFormat::Bin, 160, 30},
  };
  for (const Case& c : cases) {
    const ArtPiece piece = ReadFixture(c.Name);
    EXPECT_EQ(piece.Format, c.Format) << c.Name;
    EXPECT_EQ(piece.Canvas.Width, c.Width) << c.Name;
    EXPECT_EQ(piece.Canvas.Height, c.Height) << c.Name;
    const ArtCanvas canvas = c.Width == 80 ? piece.Canvas : Rewrapped(piece.Canvas, 80);
    std::string first;
    // TundraDraw cannot store glyph 1 (its move command) and has its extra row: the ANSI's two
    // black-on-black glyph 1 cells and its last two black cells show the same anyway.
    EXPECT_EQ(ShownDifferences(ansi.Canvas, canvas, first), 0) << c.Name << " " << first;
    if (c.Format != ArtFormat::TundraDraw) {
      int sameCells = 0;
      for (int y = 0; y < 59; ++y) {
        for (int x = 0; x < 80; ++x) sameCells += ansi.Canvas.At(x, y) == canvas.At(x, y);
      }
      // Exactly, but for the XBin's NUL glyphs where the ANSI has blanks.
      EXPECT_GE(sameCells, 80 * 59 - 9) << c.Name;
    }
  }
}

TEST(ArtFormats, HandCheckedRows) {
  if (!HaveFixtures()) SKIP_WITHOUT(CorpusMissing("formats"));
  // The small test files: one row each, read off their bytes by hand.
  const ArtPiece idf = ReadFixture("itm_t_test1.idf");
  ASSERT_EQ(idf.Canvas.Height, 1);
  std::string testRow = "test";
  testRow.append(76, ' ');
  EXPECT_EQ(RowGlyphs(idf.Canvas, 0), testRow);
  EXPECT_EQ(idf.Canvas.At(0, 0).Attribute, 0x07);
  EXPECT_EQ(idf.Canvas.At(3, 0).Attribute, 0x04);
  EXPECT_EQ(idf.Canvas.At(4, 0), (ArtCell{32, 0x07}));  // the run of 75 blanks
  EXPECT_EQ(idf.Canvas.At(79, 0), (ArtCell{0, 0x07}));  // the last pair after it
  EXPECT_TRUE(idf.Canvas.IceColours);
  const ArtPiece adf = ReadFixture("itm_t_test1.adf");
  ASSERT_EQ(adf.Canvas.Height, 1);
  EXPECT_EQ(RowGlyphs(adf.Canvas, 0, 0, 4), "test");
  // BIN with SAUCE: its file type gives 202 columns (TInfo1 says 80).
  const ArtPiece erm = ReadFixture("itm_HU-ERMAG.BIN");
  EXPECT_EQ(erm.Canvas.Width, 202);
  EXPECT_EQ(erm.Canvas.Height, 50);
  EXPECT_TRUE(erm.Canvas.IceColours);
  const ArtPiece hal = ReadFixture("sx_HAL-HM.BIN");
  EXPECT_EQ(hal.Canvas.Width, 160);
  EXPECT_EQ(hal.Canvas.Height, 61) << "the second Ctrl-Z is no row";
  // XBin: header sizes, the font's height, palette and iCE flags.
  const ArtPiece zoids = ReadFixture("x0_zoids.xb");
  EXPECT_EQ(zoids.Canvas.FontHeight, 8);
  EXPECT_EQ(zoids.Canvas.Font.size(), 256u * 8);
  EXPECT_FALSE(zoids.Canvas.IceColours);
  const ArtPiece torch = ReadFixture("icy_AK-TORCH.XB");
  const ArtPiece torchRaw = ReadFixture("icy_AK-TORCH-uncompressed.xb");
  EXPECT_EQ(torch.Canvas.Width, 80);
  EXPECT_EQ(torch.Canvas.Height, 320);
  std::string first;
  EXPECT_EQ(ShownDifferences(torch.Canvas, torchRaw.Canvas, first), 0) << "twins: " << first;
  EXPECT_EQ(torch.Canvas.Palette, torchRaw.Canvas.Palette);
  ASSERT_EQ(torch.Canvas.Palette.size(), 48u);
  EXPECT_NE(
      std::find(torch.Canvas.Notes.begin(), torch.Canvas.Notes.end(), "XBin: its own palette"),
      torch.Canvas.Notes.end());
  // The large compressed XBin with palette, font and iCE flags (too large to render in a test).
  const ArtPiece large = ReadFixture("al_lu-ansilove.xb");
  EXPECT_EQ(large.Canvas.Width, 420);
  EXPECT_EQ(large.Canvas.Height, 1264);
  EXPECT_TRUE(large.Canvas.IceColours);
  EXPECT_EQ(large.Canvas.Notes, std::vector<std::string>{"XBin: its own font (8x16)"})
      << "its palette is the VGA's own";
  // Plain text goes through the ANSI reader, in light grey.
  for (const char* name : {"sx_FILE_ID.DIZ", "sx_LD-TIDE.ASC"}) {
    const ArtPiece text = ReadFixture(name);
    EXPECT_EQ(text.Format, ArtFormat::Ansi) << name;
  }
  const ArtPiece diz = ReadFixture("sx_FILE_ID.DIZ");
  EXPECT_EQ(diz.Canvas.Height, 12);
  EXPECT_EQ(diz.Canvas.At(0, 0).Attribute, 0x07);
  EXPECT_EQ(RowGlyphs(diz.Canvas, 0, 0, 24), " ..pHluid % ACiDmusicdis");
  // PCBoard: the colour sheet's first row, and the codes' colours.
  const ArtPiece tcc = ReadFixture("rtxt_TCC.PCB");
  EXPECT_EQ(tcc.Canvas.Height, 25);
  const ArtPiece test1 = ReadFixture("icy_test1.pcb");
  EXPECT_EQ(test1.Sauce.Title, "Title");
  // Avatar: the real file's frame, its first attribute (^V^A 77h after a move to 1,1).
  const ArtPiece greed = ReadFixture("itm_GRMAIN.AVT");
  EXPECT_EQ(RowGlyphs(greed.Canvas, 0, 0, 13), " <213><205><205><205><205><205><205><181> G R");
  EXPECT_EQ(greed.Canvas.At(0, 0).Attribute, 0x77);
  EXPECT_EQ(greed.Canvas.At(1, 0).Attribute, 0x3f);
  EXPECT_EQ(greed.Canvas.At(10, 0).Attribute, 0x3b);
}

TEST(ArtFormats, SameScreenAsAvatarAsPcBoardAndAsAnsi) {
  const std::string ans = CorpusFolder("ansi") + "/icy_Members01.ans";
  if (!HaveFixtures() || !fs::exists(ans)) SKIP_WITHOUT(CorpusMissing("formats"));
  const std::vector<uint8_t> bytes = ReadBytes(ans);
  ArtPiece ansi;
  std::string reason;
  ASSERT_TRUE(ReadArtFile(ans, bytes.data(), bytes.size(), ansi, reason)) << reason;
  for (const char* name : {"icy_Members01.avt", "icy_Members01.pcb"}) {
    const ArtPiece piece = ReadFixture(name);
    std::string first;
    EXPECT_EQ(ShownDifferences(ansi.Canvas, piece.Canvas, first), 0) << name << " " << first;
  }
}

TEST(ArtFormats, AgreeWithAnsilove) {
  if (!HaveFixtures()) SKIP_WITHOUT(CorpusMissing("formats"));
  const std::string ansilove = FindAnsilove();
  if (ansilove.empty()) SKIP_WITHOUT("ansilove is not installed");
  TempDir dir;
  // ansilove's own 8x16 font and VGA colours, for the formats that bring none.
  AnsiloveGlyphs glyphs;
  std::string error;
  ASSERT_TRUE(LearnAnsiloveGlyphs(ansilove, dir.Path, glyphs, error)) << error;
  // Where ansilove draws otherwise, and why it is wrong there:
  enum Known {
    None,
    // It takes PCBoard's backgrounds 8-F as bright; PCBoard on DOS (and the canvas) blinks them.
    BrightBackgrounds = 1,
    // It drops a '@' that starts no code (e-mail addresses), shifting the rest of the row.
    DropsAt = 2,
  };
  struct Case {
    const char* Name;
    int Rows;  // ansilove's height in rows
    int Known;
  } cases[] = {
      {"al_bs-alove.xb", 59, None},
      {"al_bs-alove.adf", 59, None},
      {"al_bs-alove.pcb", 59, None},
      {"al_bs-alove.tnd", 59, None},  // its extra row is blank: ansilove leaves it out
      {"al_bs-alove.bin", 29, None},  // ansilove leaves out a last part row
      {"itm_t_test1.idf", 1, None},
      {"itm_t_test1.adf", 1, None},
      {"icy_AK-TORCH.XB", 320, None},
      {"icy_AK-TORCH-uncompressed.xb", 320, None},
      {"icy_gj-icydraw.xb", 25, None},
      {"x0_zoids.xb", 25, None},
      {"x0_microknight-ice.xb", 25, None},
      {"itm_42_WOLVR.XB", 108, None},
      {"icy_xbu_om-nouchka2.xb", 138, None},
      {"sx_HAL-HM.BIN", 61, None},
      {"itm_HU-ERMAG.BIN", 50, None},
      {"tm_goo-metroid.bin", 168, None},
      {"itm_zv_steve.tnd", 93, None},
      {"icy_Members01.pcb", 90, DropsAt},
      {"enig_DM-ENIG.PCB", 19, None},
      {"itm_SCREEN4.PCB", 21, BrightBackgrounds | DropsAt},
      {"rtxt_TCC.PCB", 25, None},
  };
  for (const Case& c : cases) {
    ArtPiece piece = ReadFixture(c.Name);
    // ansilove draws BIN 160 wide and without iCE colours unless told.
    std::vector<std::string> options;
    if (piece.Format == ArtFormat::Bin) {
      options = {"-c", std::to_string(piece.Canvas.Width)};
      if (piece.Canvas.IceColours) options.push_back("-i");
    }
    if (c.Known & BrightBackgrounds) piece.Canvas.IceColours = true;
    DotComparison result;
    ASSERT_TRUE(CompareDotsWithAnsilove(ansilove, glyphs, Fixture(c.Name), piece.Canvas, options,
                                        piece.Format == ArtFormat::TundraDraw, dir.Path, result,
                                        error))
        << c.Name << ": " << error;
    EXPECT_EQ(result.Columns, piece.Canvas.Width) << c.Name;
    EXPECT_EQ(result.Rows, c.Rows) << c.Name << " (the canvas has " << piece.Canvas.Height << ")";
    int unexplained = 0;
    std::string first;
    for (const auto& [x, y] : result.Differ) {
      bool explained = false;
      for (int left = 0; left <= x && (c.Known & DropsAt); ++left) {
        explained = explained || piece.Canvas.At(left, y).Glyph == '@';
      }
      if (!explained && unexplained++ == 0) {
        char at[32];
        std::snprintf(at, sizeof at, "(%d,%d)", x, y);
        first = at;
      }
    }
    EXPECT_EQ(unexplained, 0) << c.Name << ", first at " << first;
    if (c.Known & DropsAt) {
      EXPECT_GT(result.Differ.size(), 0u) << c.Name;
    }
  }
}

namespace {

// An XBin of 512 glyphs made here: each cell's glyph from the half its foreground bit 3 picks,
// as ansilove draws it (bit 3 staying the foreground's intensity too).
TEST(ArtFormats, A512GlyphXBinAgreesWithAnsilove) {
  const std::string ansilove = FindAnsilove();
  if (ansilove.empty()) SKIP_WITHOUT("ansilove is not installed");
  TempDir dir;
  std::string xbin = std::string("XBIN\x1a\x10\x00\x02\x00\x10\x12", 11);  // 16x2, font, 512
  for (int g = 0; g < 512; ++g) {
    for (int y = 0; y < 16; ++y) xbin += static_cast<char>(g < 256 ? (g ^ y) : ~(g * 7 + y));
  }
  for (int c = 0; c < 32; ++c) {
    xbin += static_cast<char>(0x30 + c * 5);
    xbin += static_cast<char>(c % 2 ? 0x4F - c : 0x17 + c);
  }
  const std::string path = dir / "made.xb";
  std::ofstream(path, std::ios::binary) << xbin;
  ArtPiece piece;
  std::string reason;
  ASSERT_TRUE(
      ReadArtFile(path, reinterpret_cast<const uint8_t*>(xbin.data()), xbin.size(), piece, reason))
      << reason;
  ASSERT_EQ(piece.Canvas.Font.size(), 512u * 16);
  AnsiloveGlyphs glyphs;
  std::string error;
  DotComparison result;
  ASSERT_TRUE(CompareDotsWithAnsilove(ansilove, glyphs, path, piece.Canvas, {}, false, dir.Path,
                                      result, error))
      << error;
  EXPECT_EQ(result.Rows, 2);
  EXPECT_TRUE(result.Differ.empty()) << result.Differ.size() << " cells differ";
}

}  // namespace
