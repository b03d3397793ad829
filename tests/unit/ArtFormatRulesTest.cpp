// The rules of each non-ANSI format on small files made here: XBin's compression kinds and
// flags, BIN's width, ArtWorx's palette registers, iCEDraw's runs, TundraDraw's commands,
// PCBoard's and Avatar's codes; and broken files (cut short, absurd sizes, runs past the end),
// each read to what it holds with a note, or refused with a reason, never beyond its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art/ArtPalette.h"
#include "art/ArtReader.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes XBinHeader(int width, int height, int fontHeight, int flags) {
  return Join({Text("XBIN\x1a"),
               B({width & 255, width >> 8, height & 255, height >> 8, fontHeight, flags})});
}

using Reader = bool (*)(const uint8_t*, size_t, const SauceRecord&, ArtCanvas&, std::string&);

struct Read {
  bool Ok = false;
  ArtCanvas Canvas;
  std::string Reason;
  bool Noted(const std::string& part) const {
    return std::any_of(Canvas.Notes.begin(), Canvas.Notes.end(),
                       [&](const std::string& n) { return n.find(part) != std::string::npos; });
  }
};

Read ReadWith(Reader reader, const Bytes& bytes, SauceRecord sauce = {}) {
  Read r;
  if (!sauce.Present) sauce.ContentEnd = bytes.size();
  r.Ok = reader(bytes.data(), bytes.size(), sauce, r.Canvas, r.Reason);
  if (r.Ok) {
    EXPECT_EQ(r.Canvas.Cells.size(), static_cast<size_t>(r.Canvas.Width) * r.Canvas.Height);
  } else {
    EXPECT_FALSE(r.Reason.empty());
  }
  return r;
}

SauceRecord Sauce(uint8_t dataType, uint8_t fileType, uint16_t tinfo1, size_t contentEnd,
                  uint8_t flags = 0) {
  SauceRecord s;
  s.Present = true;
  s.DataType = dataType;
  s.FileType = fileType;
  s.TInfo1 = tinfo1;
  s.Flags = flags;
  s.ContentEnd = contentEnd;
  return s;
}

std::string Glyphs(const ArtCanvas& c, int y) {
  std::string s;
  for (int x = 0; x < c.Width; ++x) s += static_cast<char>(c.At(x, y).Glyph);
  return s;
}

std::string Attributes(const ArtCanvas& c, int y) {
  std::string s;
  for (int x = 0; x < c.Width; ++x) {
    static const char* hex = "0123456789abcdef";
    s += hex[c.At(x, y).Attribute >> 4];
    s += hex[c.At(x, y).Attribute & 15];
  }
  return s;
}

}  // namespace

// --- XBin --------------------------------------------------------------------------------------

TEST(XBinRules, EachCompressionKind) {
  // 4 x 2, compressed: row 0 as none (2 pairs) + same glyph (2 attributes); row 1 as same
  // attribute (3 glyphs) + both same (1).
  const Bytes file = Join({XBinHeader(4, 2, 16, 4), B({0x01, 'a', 1, 'b', 2}), B({0x41, 'c', 3, 4}),
                           B({0x82, 5, 'd', 'e', 'f'}), B({0xc0, 'g', 6})});
  Read r = ReadWith(ReadXBinArt, file);
  ASSERT_TRUE(r.Ok) << r.Reason;
  ASSERT_EQ(r.Canvas.Height, 2);
  EXPECT_EQ(Glyphs(r.Canvas, 0), "abcc");
  EXPECT_EQ(Attributes(r.Canvas, 0), "01020304");
  EXPECT_EQ(Glyphs(r.Canvas, 1), "defg");
  EXPECT_EQ(Attributes(r.Canvas, 1), "05050506");
  EXPECT_TRUE(r.Canvas.Notes.empty());
  EXPECT_TRUE(r.Canvas.Font.empty());
  EXPECT_FALSE(r.Canvas.IceColours);
}

TEST(XBinRules, RunAcrossARowEndGoesOn) {
  // A run of 6 in a 4-wide picture: the writer's rule broken, the cells kept in order.
  Read r = ReadWith(ReadXBinArt,
                    Join({XBinHeader(4, 2, 16, 4), B({0xc5, 'x', 7}), B({0x01, 'y', 8, 'z', 9})}));
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(Glyphs(r.Canvas, 0), "xxxx");
  EXPECT_EQ(Glyphs(r.Canvas, 1), "xxyz");
}

TEST(XBinRules, FlagsPaletteAndFont) {
  Bytes palette(kVgaTextPalette, kVgaTextPalette + 48);
  std::swap_ranges(palette.begin(), palette.begin() + 3, palette.begin() + 3);  // 0 <-> 1
  Bytes font(256 * 8, 0x18);
  Read r =
      ReadWith(ReadXBinArt,
               Join({XBinHeader(2, 1, 8, 1 | 2 | 8), palette, font, B({'A', 0x10, 'B', 0xf1})}));
  ASSERT_TRUE(r.Ok) << r.Reason;
  EXPECT_TRUE(r.Canvas.IceColours);
  EXPECT_EQ(r.Canvas.FontHeight, 8);
  EXPECT_EQ(r.Canvas.Font, font);
  EXPECT_EQ(r.Canvas.Palette, palette);
  EXPECT_TRUE(r.Noted("its own palette"));
  EXPECT_TRUE(r.Noted("its own font (8x8)"));
  EXPECT_EQ(Attributes(r.Canvas, 0), "10f1") << "the file's attributes, as they are";
  // Mapped to the VGA's colours: 0 and 1 trade places.
  MapCanvasToVgaColours(r.Canvas);
  EXPECT_EQ(Attributes(r.Canvas, 0), "01f0");
  EXPECT_TRUE(r.Canvas.Palette.empty());
  // The VGA's own palette, stored: no palette of its own.
  Read vga = ReadWith(
      ReadXBinArt,
      Join({XBinHeader(1, 1, 16, 1), Bytes(kVgaTextPalette, kVgaTextPalette + 48), B({'A', 7})}));
  ASSERT_TRUE(vga.Ok);
  EXPECT_TRUE(vga.Canvas.Palette.empty());
  EXPECT_FALSE(vga.Noted("palette"));
  // 512 glyphs: all kept (foreground bit 3 picks the second 256), and said.
  Read wide =
      ReadWith(ReadXBinArt, Join({XBinHeader(1, 1, 1, 2 | 16), Bytes(512, 0xff), B({'A', 7})}));
  ASSERT_TRUE(wide.Ok) << wide.Reason;
  EXPECT_EQ(wide.Canvas.Font.size(), 512u);
  EXPECT_TRUE(wide.Noted("512 glyphs"));
}

TEST(XBinRules, NearestVgaColours) {
  // A dim blue and a light orange become VGA blue and yellow; as a blinking background the
  // orange can only be one of the eight dark colours: light grey is nearest.
  Bytes palette(kVgaTextPalette, kVgaTextPalette + 48);
  const uint8_t dimBlue[3] = {2, 4, 36}, orange[3] = {60, 50, 18};
  std::copy_n(dimBlue, 3, palette.begin() + 3 * 3);
  std::copy_n(orange, 3, palette.begin() + 2 * 3);
  uint8_t fg[16], bg[16];
  MapPaletteToVga(palette.data(), fg, bg, false);
  EXPECT_EQ(fg[3], 1);
  EXPECT_EQ(fg[2], 14);
  EXPECT_EQ(bg[2], 7);
  for (int i : {0, 1, 4, 5, 6, 7, 8, 15}) EXPECT_EQ(fg[i], i);
}

TEST(XBinRules, BrokenFiles) {
  struct Case {
    const char* What;
    Bytes File;
    bool Ok;
    const char* Expect;  // in the reason, or in a note when read
    int Height;
  } cases[] = {
      {"no header", Text("XBIN"), false, "no XBIN header", 0},
      {"width 0", XBinHeader(0, 5, 16, 0), false, "0x5", 0},
      {"height 0", XBinHeader(80, 0, 16, 0), false, "80x0", 0},
      {"width 65535", XBinHeader(65535, 1, 16, 0), false, "65535 columns", 0},
      {"font of 0 rows", XBinHeader(1, 1, 0, 2), false, "font of 0 rows", 0},
      {"cut inside the palette", Join({XBinHeader(1, 1, 16, 1), Bytes(20, 1)}), false, "palette",
       0},
      {"cut inside the font", Join({XBinHeader(1, 1, 16, 2), Bytes(100, 1)}), false, "font", 0},
      {"no cell at all", XBinHeader(4, 4, 16, 0), false, "first cell", 0},
      // 4096 x 65535 claimed, one row given: one row, not gigabytes.
      {"claims 65535 rows", Join({XBinHeader(4096, 65535, 16, 0), Bytes(4096 * 2, 'a')}), true,
       "ends after 1 of 65535 rows", 1},
      {"raw cut in a row", Join({XBinHeader(4, 3, 16, 0), Bytes(10, 'a')}), true,
       "ends after 2 of 3 rows", 2},
      // A run that needs more bytes than are left.
      {"run past the end", Join({XBinHeader(4, 2, 16, 4), B({0x03, 'a', 1, 'b'})}), true,
       "ends after 0 of 2", 0},
      {"run of four past the last cell", Join({XBinHeader(2, 1, 16, 4), B({0xc3, 'a', 1})}), true,
       "", 1},
  };
  for (Case& c : cases) {
    Read r = ReadWith(ReadXBinArt, c.File);
    if (std::string(c.What) == "run past the end") {
      // Nothing decoded: refused.
      EXPECT_FALSE(r.Ok) << c.What;
      continue;
    }
    EXPECT_EQ(r.Ok, c.Ok) << c.What << ": " << r.Reason;
    if (!c.Ok) {
      EXPECT_NE(r.Reason.find(c.Expect), std::string::npos) << c.What << ": " << r.Reason;
      continue;
    }
    EXPECT_EQ(r.Canvas.Height, c.Height) << c.What;
    if (*c.Expect) {
      EXPECT_TRUE(r.Noted(c.Expect)) << c.What;
    }
  }
}

// --- BIN ---------------------------------------------------------------------------------------

TEST(BinRules, WidthFromSauceElse160) {
  const Bytes cells = Join({Bytes(160 * 2 * 2, 'a')});  // 640 bytes: 320 cells
  struct Case {
    const char* What;
    SauceRecord Sauce;
    int Width, Height;
  } cases[] = {
      {"no SAUCE", {}, 160, 2},
      {"BinaryText, file type 40", Sauce(5, 40, 0, cells.size()), 80, 4},
      {"BinaryText, file type 0", Sauce(5, 0, 0, cells.size()), 160, 2},
      {"character, TInfo1 64", Sauce(1, 1, 64, cells.size()), 64, 5},
      {"BinaryText, file type 255", Sauce(5, 255, 0, cells.size()), 510, 1},
  };
  for (const Case& c : cases) {
    Read r = ReadWith(ReadBinArt, cells, c.Sauce);
    ASSERT_TRUE(r.Ok) << c.What;
    EXPECT_EQ(r.Canvas.Width, c.Width) << c.What;
    EXPECT_EQ(r.Canvas.Height, c.Height) << c.What;
  }
  Read ice = ReadWith(ReadBinArt, cells, Sauce(5, 80, 0, cells.size(), 1));
  EXPECT_TRUE(ice.Canvas.IceColours);
}

TEST(BinRules, PartRowsAndOddBytes) {
  // 161 cells at 160: a second row begun, blank after its first cell.
  Bytes cells(161 * 2, 'b');
  Read r = ReadWith(ReadBinArt, cells);
  ASSERT_EQ(r.Canvas.Height, 2);
  EXPECT_EQ(r.Canvas.At(0, 1).Glyph, 'b');
  EXPECT_EQ(r.Canvas.At(1, 1), ArtCell{});
  // A part row of only Ctrl-Z (an end-of-file mark written twice) is no row.
  Bytes marked(160 * 2, 'c');
  marked.push_back(0x1a);
  Read m = ReadWith(ReadBinArt, marked);
  EXPECT_EQ(m.Canvas.Height, 1);
  EXPECT_TRUE(m.Canvas.Notes.empty());
  // An odd last byte is said.
  Bytes odd(7, 'd');
  Read o = ReadWith(ReadBinArt, odd);
  EXPECT_EQ(o.Canvas.Height, 1);
  EXPECT_TRUE(o.Noted("odd byte"));
  EXPECT_FALSE(ReadWith(ReadBinArt, Bytes{}).Ok);
  EXPECT_FALSE(ReadWith(ReadBinArt, B({'x'})).Ok);
}

// --- ArtWorx, iCEDraw ---------------------------------------------------------------------------

TEST(ArtWorxRules, TextColoursFromTheEgaRegisters) {
  Bytes palette(192, 0);
  for (int r = 0; r < 64; ++r) palette[r * 3] = static_cast<uint8_t>(r);  // red = register
  Bytes file = Join({B({1}), palette, Bytes(4096, 0), B({'H', 0x1e, 'i', 0x07})});
  Read r = ReadWith(ReadArtWorxArt, file);
  ASSERT_TRUE(r.Ok) << r.Reason;
  ASSERT_EQ(r.Canvas.Palette.size(), 48u);
  // Colour 6 is register 20, colours 8-15 registers 56-63.
  EXPECT_EQ(r.Canvas.Palette[6 * 3], 20);
  EXPECT_EQ(r.Canvas.Palette[7 * 3], 7);
  EXPECT_EQ(r.Canvas.Palette[8 * 3], 56);
  EXPECT_EQ(r.Canvas.Palette[15 * 3], 63);
  EXPECT_TRUE(r.Canvas.IceColours);
  EXPECT_EQ(r.Canvas.Width, 80);
  EXPECT_EQ(r.Canvas.Height, 1);
  EXPECT_EQ(r.Canvas.At(0, 0), (ArtCell{'H', 0x1e}));
  EXPECT_FALSE(ReadWith(ReadArtWorxArt, Join({B({1}), palette, Bytes(100, 0)})).Ok);
  EXPECT_FALSE(ReadWith(ReadArtWorxArt, Join({B({1}), palette, Bytes(4096, 0)})).Ok);
}

TEST(IceDrawRules, RunsAndTheTrailingFontAndPalette) {
  auto idf = [](int x2, const Bytes& cells) {
    return Join({Text("\x04"
                      "1.4"),
                 B({0, 0, 0, 0, x2 & 255, x2 >> 8, 0, 0}), cells, Bytes(4096, 0x81),
                 Bytes(kVgaTextPalette, kVgaTextPalette + 48)});
  };
  Read r = ReadWith(ReadIceDrawArt, idf(3, B({'a', 1, 1, 0, 5, 0, 'r', 2, 'z', 3})));
  ASSERT_TRUE(r.Ok) << r.Reason;
  EXPECT_EQ(r.Canvas.Width, 4);
  ASSERT_EQ(r.Canvas.Height, 2);
  EXPECT_EQ(Glyphs(r.Canvas, 0), "arrr");
  EXPECT_EQ(Glyphs(r.Canvas, 1).substr(0, 3), "rrz");
  EXPECT_EQ(r.Canvas.Font, Bytes(4096, 0x81));
  EXPECT_TRUE(r.Canvas.Palette.empty()) << "the VGA's own";
  // A run cut short by the font: said, the cells before kept.
  Read cut = ReadWith(ReadIceDrawArt, idf(3, B({'a', 1, 1, 0, 5})));
  ASSERT_TRUE(cut.Ok);
  EXPECT_TRUE(cut.Noted("run cut short"));
  // A run of 65535 in a 1-column picture: 65535 rows, no more.
  Read tall = ReadWith(ReadIceDrawArt, idf(0, B({1, 0, 0xff, 0xff, 'x', 7})));
  ASSERT_TRUE(tall.Ok);
  EXPECT_EQ(tall.Canvas.Height, 65535);
  EXPECT_FALSE(ReadWith(ReadIceDrawArt, idf(65535, B({'a', 1}))).Ok) << "65536 columns";
  EXPECT_FALSE(ReadWith(ReadIceDrawArt, Text("\x04"
                                             "1.4 too short"))
                   .Ok);
  EXPECT_FALSE(ReadWith(ReadIceDrawArt, idf(3, {})).Ok) << "no cell";
}

TEST(IceDrawRules, PaddingBelowTheHeadersHeightIsNotDrawn) {
  auto idf = [](int x2, int y2, const Bytes& cells) {
    return Join({Text("\x04"
                      "1.4"),
                 B({0, 0, 0, 0, x2 & 255, x2 >> 8, y2 & 255, y2 >> 8}), cells, Bytes(4096, 0x81),
                 Bytes(kVgaTextPalette, kVgaTextPalette + 48)});
  };
  // Two drawn rows of four, then the page's blank rest (blanks, NULs, 0FFh, any foreground)
  // as a run of 40 cells.
  const Bytes drawn =
      B({'a', 0x1f, 'b', 0x07, 'c', 0x07, 'd', 0x07, 'e', 0x4e, 'f', 0x07, 'g', 0x07, 'h', 0x07});
  struct Case {
    const char* Name;
    int Y2;
    Bytes Rest;
    int Rows;
    bool Kept;
  };
  const Case cases[] = {
      {"blank padding", 1, B({1, 0, 40, 0, ' ', 0x07}), 2, false},
      {"NUL and 0FFh padding", 1, Join({B({0, 0x0f, 0xff, 0x07}), B({1, 0, 38, 0, 0, 0})}), 2,
       false},
      {"a glyph drawn below", 1, Join({B({1, 0, 20, 0, ' ', 0x07}), B({'z', 0x07})}), 8, true},
      {"a coloured blank below", 1, B({1, 0, 40, 0, ' ', 0x10}), 12, true},
      {"a height past the cells", 30, B({1, 0, 40, 0, ' ', 0x07}), 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Read r = ReadWith(ReadIceDrawArt, idf(3, c.Y2, Join({drawn, c.Rest})));
    ASSERT_TRUE(r.Ok) << r.Reason;
    EXPECT_EQ(r.Canvas.Height, c.Rows);
    EXPECT_EQ(Glyphs(r.Canvas, 1), "efgh");
    EXPECT_EQ(r.Noted("below the header's height"), c.Kept);
  }
}

// --- TundraDraw ---------------------------------------------------------------------------------

TEST(TundraDrawRules, CommandsAndColours) {
  auto tnd = [](const Bytes& body) { return Join({Text("\x18TUNDRA24"), body}); };
  const Bytes red = B({0, 0xaa, 0, 0}), blue = B({0, 0, 0, 0xaa}), white = B({0, 0xff, 0xff, 0xff});
  const Bytes orange = B({0, 0xff, 0x80, 0x00});
  Read r = ReadWith(ReadTundraDrawArt,
                    tnd(Join({Text("ab"), B({2, 'c'}), red, B({4, 'd'}), blue, B({6, 'e'}), white,
                              red, B({1, 0, 0, 0, 2, 0, 0, 0, 78}), Text("yz!")})));
  ASSERT_TRUE(r.Ok) << r.Reason;
  EXPECT_EQ(r.Canvas.Width, 80);
  ASSERT_EQ(r.Canvas.Height, 4);
  EXPECT_EQ(Glyphs(r.Canvas, 0).substr(0, 5), "abcde");
  EXPECT_EQ(Attributes(r.Canvas, 0).substr(0, 10), "070704144f");
  EXPECT_EQ(r.Canvas.At(78, 2), (ArtCell{'y', 0x4f}));
  EXPECT_EQ(r.Canvas.At(79, 2).Glyph, 'z');
  EXPECT_EQ(r.Canvas.At(0, 3).Glyph, '!') << "wrapped after column 80";
  EXPECT_TRUE(r.Canvas.Palette.empty()) << "all of the VGA's 16";
  EXPECT_FALSE(r.Canvas.IceColours);
  // Orange is no VGA colour: the piece gets a palette of its own that holds it and the others
  // exactly, to the DAC's 6 bits.
  Read o = ReadWith(ReadTundraDrawArt,
                    tnd(Join({B({6, 'e'}), white, red, B({2, 'o'}), orange, B({4, 'b'}), blue})));
  ASSERT_TRUE(o.Ok) << o.Reason;
  ASSERT_EQ(o.Canvas.Palette.size(), 48u);
  EXPECT_TRUE(o.Noted("5 colours, kept exactly")) << "with the untouched cells' black";
  auto shown = [&](int x, bool background) {
    const uint8_t a = o.Canvas.At(x, 0).Attribute;
    const int e = background ? a >> 4 : a & 15;
    return Bytes(o.Canvas.Palette.begin() + e * 3, o.Canvas.Palette.begin() + e * 3 + 3);
  };
  EXPECT_EQ(shown(0, false), B({63, 63, 63}));
  EXPECT_EQ(shown(0, true), B({42, 0, 0}));
  EXPECT_EQ(shown(1, false), B({63, 32, 0}));
  EXPECT_EQ(shown(2, true), B({0, 0, 42}));
  EXPECT_EQ(shown(2, false), B({63, 32, 0}));
  EXPECT_FALSE(o.Canvas.IceColours) << "three backgrounds";
  Read bright = ReadWith(ReadTundraDrawArt, tnd(Join({B({4, 'x'}), white})));
  EXPECT_TRUE(bright.Canvas.IceColours) << "a bright background";
  // Broken: a command cut short, a move far away.
  Read cut = ReadWith(ReadTundraDrawArt, tnd(Join({Text("ab"), B({6, 'x', 0, 1})})));
  ASSERT_TRUE(cut.Ok);
  EXPECT_TRUE(cut.Noted("ends inside a command"));
  Read far = ReadWith(ReadTundraDrawArt,
                      tnd(Join({B({1, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0}), Text("q")})));
  ASSERT_TRUE(far.Ok);
  EXPECT_EQ(far.Canvas.Height, 1);
  EXPECT_TRUE(far.Noted("outside the canvas"));
  EXPECT_FALSE(ReadWith(ReadTundraDrawArt, Text("\x18TUNDRA2")).Ok);
  EXPECT_FALSE(ReadWith(ReadTundraDrawArt, tnd({})).Ok);
}

// --- PCBoard, Avatar ----------------------------------------------------------------------------

TEST(PcBoardRules, ColourCodesAndAnsiTogether) {
  Read r = ReadWith(ReadPcBoardArt, Text("@X1Fab@X0cc@x8Ed @ me@X\r\n@POS:5@x\x1b[1;32my@CLS@"));
  ASSERT_TRUE(r.Ok) << r.Reason;
  ASSERT_GE(r.Canvas.Height, 2);
  // @CLS@ cleared the screen at the end; read the same without it to see the rows.
  Read k = ReadWith(ReadPcBoardArt, Text("@X1Fab@X0cc@x8Ed @ me@X\r\n@POS:5@x\x1b[1;32my"));
  ASSERT_TRUE(k.Ok) << k.Reason;
  EXPECT_EQ(Glyphs(k.Canvas, 0).substr(0, 11), "abcd @ me@X");
  EXPECT_EQ(Attributes(k.Canvas, 0).substr(0, 8), "1f1f0c8e");
  EXPECT_EQ(k.Canvas.At(4, 1), (ArtCell{'x', 0x8e})) << "@POS:5@ is column 5";
  EXPECT_EQ(k.Canvas.At(5, 1), (ArtCell{'y', 0x8a})) << "ANSI among the codes";
  EXPECT_EQ(k.Canvas.At(0, 1), ArtCell{}) << "@POS moved over blanks";
  for (int x = 0; x < k.Canvas.Width; ++x) EXPECT_EQ(r.Canvas.At(x, 0).Glyph, ' ') << x;
}

TEST(AvatarRules, EachCommand) {
  // ^V^A colours, ^V^B blink, ^Y repeats, ^V^H places, ^V^C..^V^F move, ^V^G clears to the
  // end of the line, ^V^Y repeats a pattern.
  Read r = ReadWith(ReadAvatarArt, Join({B({0x16, 1, 0x1e}), Text("A"),
                                         B({0x16, 1, 0x9c}), Text("B"),
                                         B({0x16, 2}),       Text("C"),
                                         B({0x19, '-', 4}),  B({0x16, 8, 3, 10}),
                                         Text("D"),          B({0x16, 3}),
                                         Text("U"),          B({0x16, 5, 0x16, 5}),
                                         Text("L"),          B({0x16, 8, 4, 1}),
                                         Text("xyz"),        B({0x16, 5, 0x16, 5, 0x16, 7}),
                                         B({0x16, 8, 5, 1}), B({0x16, 0x19, 2}),
                                         Text("ab"),         B({3})}));
  ASSERT_TRUE(r.Ok) << r.Reason;
  ASSERT_GE(r.Canvas.Height, 5);
  EXPECT_EQ(Glyphs(r.Canvas, 0).substr(0, 7), "ABC----");
  EXPECT_EQ(Attributes(r.Canvas, 0).substr(0, 6), "1e1c9c");  // ^V^A masks bit 7; ^V^B sets it
  EXPECT_EQ(r.Canvas.At(9, 2).Glyph, 'D');
  EXPECT_EQ(r.Canvas.At(10, 1).Glyph, 'U');
  EXPECT_EQ(r.Canvas.At(9, 1).Glyph, 'L');
  EXPECT_EQ(Glyphs(r.Canvas, 3).substr(0, 3), "x  ") << "^V^G cleared from the cursor on";
  EXPECT_EQ(Glyphs(r.Canvas, 4).substr(0, 7), "ababab ");
}

TEST(AvatarRules, ClearSetsAttributeThreeAndBrokenCommandsAreSaid) {
  Read r = ReadWith(ReadAvatarArt, Join({Text("gone"), B({0x0c}), Text("k")}));
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(r.Canvas.At(0, 0), (ArtCell{'k', 0x03}));
  Read cut = ReadWith(ReadAvatarArt, Join({Text("ok"), B({0x16, 8, 3})}));
  ASSERT_TRUE(cut.Ok);
  EXPECT_EQ(Glyphs(cut.Canvas, 0).substr(0, 2), "ok");
  EXPECT_TRUE(cut.Noted("ends inside a command"));
  Read area = ReadWith(ReadAvatarArt, Join({B({0x16, 0x0a, 1, 1, 1, 5, 5}), Text("q")}));
  ASSERT_TRUE(area.Ok);
  EXPECT_EQ(area.Canvas.At(0, 0).Glyph, 'q') << "the area command's five bytes passed over";
  EXPECT_TRUE(area.Noted("not drawn"));
  // Repeats of repeats cannot ask for more than a canvas holds.
  Bytes many;
  for (int i = 0; i < 10000; ++i) many.insert(many.end(), {0x16, 0x19, 1, 'x', 255});
  Read big = ReadWith(ReadAvatarArt, many);
  EXPECT_TRUE(big.Ok);
  EXPECT_TRUE(big.Noted("repeats cut"));
  EXPECT_LE(big.Canvas.Cells.size(), kArtMaxCells);
}
