// The collection markers in the viewer, on files written by hand: a row of continuation lines is
// one row of the window, a glyph in column 80 pushes nothing down, a control glyph written as a
// sequence shows, an unknown marker changes nothing; a piece's own font and colours are on the
// screen while it is shown and the VGA's are back for the menu; damaged data shows the piece in
// the VGA's font and colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picturefile/PngReader.h"
#include "tests/support/ArtScreens.h"
#include "tests/support/RunLumivox.h"
#include "tools/collection/Conversion.h"

namespace {

std::string Header(const std::string& words) {
  return "@@DESCRIPT \"Marked\"" + words + "\r\n";
}

// The screens of a run in the viewer and the menu shown after it, with their pictures.
struct Screens {
  std::vector<Dump> Viewer;
  std::vector<PngPicture> ViewerPictures;
  PngPicture MenuBefore, MenuAfter;
};

Screens ShowMarked(const std::string& file, const std::string& keys = "Enter,Esc") {
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / "MARKED.ANS", file);
  RunResult run = RunLumivox(dir.Path, {"/silent"},
                             {{"LUMIVOX_KEYS", keys + ",Esc"}, {"LUMIVOX_DUMP_PNG", "1"}});
  EXPECT_EQ(run.ExitCode, 0) << run.Stdout << run.Stderr;
  Screens s;
  std::vector<Dump> menus;
  for (const Dump& d : ReadDumps(dir.Path)) {
    if (d.Kind != "key") continue;
    PngPicture picture;
    EXPECT_TRUE(ReadPngFile(dir / "dumps/" + d.Base + ".png", picture)) << d.Base;
    if (IsViewer(d)) {
      s.Viewer.push_back(d);
      s.ViewerPictures.push_back(picture);
    } else if (IsMenu(d)) {
      (menus.empty() ? s.MenuBefore : s.MenuAfter) = picture;
      menus.push_back(d);
    }
  }
  EXPECT_EQ(menus.size(), 2u);
  return s;
}

// The dots of the viewer's window (screen rows 9 to 24).
std::vector<uint32_t> WindowDots(const PngPicture& p) {
  return std::vector<uint32_t>(p.Pixels.begin() + static_cast<ptrdiff_t>(8 * 16 * p.Width),
                               p.Pixels.begin() + static_cast<ptrdiff_t>(24 * 16 * p.Width));
}

TEST(CollectionMarkers, ContinuationLinesColumn80AndControlGlyphsMakeWholeRows) {
  // Row 1: 80 glyphs in two lines, the last one in column 80; row 2: a bell glyph and a
  // carriage return glyph as sequences; row 3 follows.
  std::string row1;
  for (int c = 0; c < 79; ++c) row1 += static_cast<char>('A' + c % 26);
  const std::string file = Header(" lumivox:full-rows lumivox:column-80 lumivox:control-glyphs") +
                           row1.substr(0, 40) + "\x1b\r\n" + row1.substr(40) +
                           "\x1b[1;31m#\x1b[0m\r\n" + "x\x1b[7gy\x1b[13gz\r\nthird\r\n";
  const Screens s = ShowMarked(file);
  ASSERT_EQ(s.Viewer.size(), 1u);
  const Dump& d = s.Viewer[0];
  EXPECT_EQ(d.Text(9, 1, 79), Glyphs(row1));
  EXPECT_EQ(d.Text(9, 80, 80), "#");
  EXPECT_EQ(d.Attr(80, 9), 0x0C);
  EXPECT_EQ(d.Text(10, 1, 5), Glyphs("x\x07y\x0dz"));
  EXPECT_EQ(d.Text(11, 1, 5), "third") << "nothing pushed down";
  EXPECT_EQ(d.Text(12), std::string(80, ' '));
}

TEST(CollectionMarkers, UnknownMarkersAndWordsAfterTheRunChangeNothing) {
  const std::string body = "\x1b[1;33mplain\x1b[0m\r\nsecond\r\n";
  const Screens plain = ShowMarked(Header("") + body);
  for (const char* words : {" lumivox:wobble", " lumivox:wobble lumivox:later-still",
                            " by hand lumivox:full-rows", "  lumivox:column-80"}) {
    SCOPED_TRACE(words);
    const Screens marked = ShowMarked(Header(words) + body);
    ASSERT_EQ(marked.ViewerPictures.size(), 1u);
    EXPECT_EQ(WindowDots(marked.ViewerPictures[0]), WindowDots(plain.ViewerPictures[0]));
  }
}

// A font whose glyph 'A' is a frame and whose other glyphs are the VGA's blanks but for 32;
// 16 colours of their own.
std::vector<uint8_t> FrameFont() {
  std::vector<uint8_t> font(256 * 16, 0);
  for (int r = 0; r < 16; ++r) font['A' * 16 + r] = r == 0 || r == 15 ? 0xFF : 0x81;
  return font;
}

std::vector<uint8_t> OwnColours() {
  std::vector<uint8_t> palette(48);
  for (int i = 0; i < 48; ++i) palette[static_cast<size_t>(i)] = static_cast<uint8_t>(63 - i);
  return palette;
}

const std::string kOwnLook = " lumivox:own-palette lumivox:own-font";
const std::string kBody = "\x1b[0;37mA\x1b[0m";

TEST(CollectionMarkers, OwnFontAndColoursWhileShownAndTheVgasForTheMenu) {
  const Screens vga = ShowMarked(Header("") + kBody);
  const Screens own =
      ShowMarked(Header(kOwnLook) + kBody + PieceDataPart(OwnColours(), FrameFont()));
  ASSERT_EQ(own.Viewer.size(), 1u);
  EXPECT_EQ(own.Viewer[0].Dac, "other");
  // The top left cell: the frame in colour 7 of the piece (63 - 21, 63 - 22, 63 - 23 in 6 bits)
  // on colour 0 of the piece.
  const PngPicture& p = own.ViewerPictures[0];
  auto eight = [](int v) { return static_cast<uint32_t>(v << 2 | v >> 4); };
  const uint32_t fg = eight(42) << 16 | eight(41) << 8 | eight(40);
  const uint32_t bg = eight(63) << 16 | eight(62) << 8 | eight(61);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool lit = y == 0 || y == 15 || x == 0 || x == 7;
      EXPECT_EQ(p.At(x, 8 * 16 + y), lit ? fg : bg) << x << "," << y;
    }
  }
  EXPECT_EQ(own.MenuAfter.Pixels, vga.MenuAfter.Pixels) << "the menu in the VGA's own look";
  EXPECT_EQ(own.MenuBefore.Pixels, own.MenuAfter.Pixels);
}

TEST(CollectionMarkers, DamagedDataShowsThePieceInTheVgasFontAndColours) {
  const Screens vga = ShowMarked(Header("") + kBody);
  const std::vector<uint8_t> colours = OwnColours();  // one vector: both iterators from it
  std::string palette(colours.begin(), colours.end());
  const std::string good = PieceDataPart(OwnColours(), FrameFont());
  auto footer = [](const std::string& blocks) {
    const uint32_t n = static_cast<uint32_t>(blocks.size());
    return "\x1a" + blocks + "lumivox:data" +
           std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
  };
  auto length = [](uint32_t n) {
    return std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
  };
  const struct {
    const char* Name;
    std::string Data;
  } cases[] = {
      {"no data part", ""},
      {"a colour above 63", footer("PALT" + length(48) + palette.substr(0, 47) + "\x40")},
      {"rows other than 16", footer("FONT" + length(3 + 14 * 256) + std::string("\x0e\x00\x01", 3) +
                                    std::string(14 * 256, '\0'))},
      {"300 glyphs", footer("FONT" + length(3 + 16 * 300) + std::string("\x10\x2c\x01", 3) +
                            std::string(16 * 300, '\0'))},
      {"a block past the data", footer("PALT" + length(480) + palette)},
      {"garbage after a block", footer("PALT" + length(48) + palette + "xyz")},
      {"a length past the file", "\x1alumivox:data" + length(100000)},
      {"the footer cut short", good.substr(0, good.size() - 3)},
      {"the blocks cut short", good.substr(0, 200) + good.substr(good.size() - 16)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Screens s = ShowMarked(Header(kOwnLook) + kBody + c.Data);
    ASSERT_EQ(s.Viewer.size(), 1u);
    EXPECT_EQ(s.Viewer[0].Dac, "startup");
    EXPECT_EQ(WindowDots(s.ViewerPictures[0]), WindowDots(vga.ViewerPictures[0]));
  }
}

TEST(CollectionMarkers, ARowThatGoesOnPastTheFilesEndIsShownAsFarAsItGoes) {
  const Screens s = ShowMarked(Header(" lumivox:full-rows") + "first\r\nsec\x1b\r\nond\x1b");
  ASSERT_EQ(s.Viewer.size(), 1u);
  EXPECT_EQ(s.Viewer[0].Text(9, 1, 5), "first");
  EXPECT_EQ(s.Viewer[0].Text(10, 1, 6), "second");
  EXPECT_EQ(s.Viewer[0].Text(11), std::string(80, ' '));
}

}  // namespace
