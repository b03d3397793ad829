// SAUCE's font names made into fonts from Debian's console fonts: each name's cell height and
// code page, glyphs as the console fonts draw them, the nearest where Debian has no bitmap, a
// clear note for what cannot be made; and the console font reader on small fonts made here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "art/ArtReader.h"
#include "art/CodePages.h"
#include "art/ConsoleFont.h"
#include "art/SauceFonts.h"
#include "tests/support/Prerequisites.h"

namespace {

// Made fonts are held against two references: font files installed on the machine, read by
// FontFile, and small PSF images that Psf1 and Psf2 assemble in memory for ParseConsoleFont. The
// two Glyph overloads bring both kinds of font to one form, a vector of one byte per row, so a
// glyph found by character in a ConsoleFont compares directly with one found by byte in a
// PieceFont. WithSauce wraps art bytes for ReadArtFile, which takes a font name the whole way to
// the canvas. Tests that open installed fonts start with REQUIRE_CONSOLE_FONTS; the others run
// without them.
constexpr const char* kFonts = "/usr/share/consolefonts";

// One file stands for the whole set: when it is there, FontFile expects every other font it is
// asked for too.
bool FontsMissing() {
  return !std::filesystem::exists(std::string(kFonts) + "/Uni2-VGA14.psf.gz");
}

#define REQUIRE_CONSOLE_FONTS() \
  if (FontsMissing())           \
  SKIP_WITHOUT(std::string("no console fonts in ") + kFonts + " (console-setup-linux)")

// EXPECT and not ASSERT, because a gtest ASSERT can't be used in a function that returns a value.
// A failed read is recorded and the test goes on with the font as it is.
ConsoleFont FontFile(const std::string& name) {
  ConsoleFont font;
  EXPECT_TRUE(ReadConsoleFontFile(std::string(kFonts) + "/" + name + ".psf.gz", font)) << name;
  return font;
}

// A character the font lacks gives an empty vector, which can't equal a made font's glyph, so a
// comparison between the two fails.
std::vector<uint8_t> Glyph(const ConsoleFont& font, uint32_t character) {
  auto at = font.Glyphs.find(character);
  if (at == font.Glyphs.end()) return {};
  const auto* rows = &font.Rows[static_cast<size_t>(at->second) * font.Height];
  return std::vector<uint8_t>(rows, rows + font.Height);
}

// No lookup is needed here: the byte is the glyph's index. In a 14-row font, C9h (201) starts at
// 201 * 14 = 2814.
std::vector<uint8_t> Glyph(const PieceFont& font, int byte) {
  const auto* rows = &font.Rows[static_cast<size_t>(byte) * font.Height];
  return std::vector<uint8_t>(rows, rows + font.Height);
}

TEST(SauceFonts, CodePagesByteByByte) {
  struct Case {
    const char* Page;
    int Byte;
    uint16_t Character;
  };
  // Bytes below 20h and 7Fh are expected as pictures, not controls. Pages 850 and 858 differ at
  // D5h, and 0 stands for a byte without a character, as 85h on page 819.
  const Case cases[] = {
      {"437", 0x01, 0x263A}, {"437", 0xC9, 0x2554}, {"437", 0x7F, 0x2302}, {"437", 'A', 'A'},
      {"866", 0x01, 0x263A}, {"866", 0x80, 0x0410}, {"866", 0xC9, 0x2554}, {"850", 0xD5, 0x0131},
      {"858", 0xD5, 0x20AC}, {"858", 0x9B, 0x00F8}, {"872", 0xCF, 0x20AC}, {"872", 0x80, 0x0452},
      {"819", 0xE9, 0x00E9}, {"819", 0x85, 0},      {"737", 0x80, 0x0391}, {"869", 0xFF, 0x00A0},
  };
  for (const Case& c : cases) {
    const uint16_t* page = CodePageCharacters(c.Page);
    ASSERT_NE(page, nullptr) << c.Page;
    EXPECT_EQ(page[c.Byte], c.Character) << c.Page << " " << c.Byte;
  }
  // An unknown page is a null pointer, so it must be tested before it is indexed.
  EXPECT_EQ(CodePageCharacters("KAM"), nullptr);
  EXPECT_EQ(CodePageCharacters("999"), nullptr);
}

TEST(SauceFonts, EachNameItsCellsAndCodePage) {
  REQUIRE_CONSOLE_FONTS();
  struct Case {
    const char* Name;
    SauceFontKind Kind;
    // Compared only for the kind Made; the 16 in the other rows is not checked.
    int Height;
    // Looked for anywhere in the note, so the wording around it may change.
    const char* Noted;
  };
  // A number after a space picks the code page, and 437 is taken without one: "IBM VGA50" is the
  // 8-row font, while "IBM VGA 8" asks for page 8.
  const Case cases[] = {
      {"", SauceFontKind::VgaOwn, 16, ""},
      {"IBM VGA", SauceFontKind::VgaOwn, 16, ""},
      {"IBM VGA 437", SauceFontKind::VgaOwn, 16, ""},
      {"IBM VGA25G", SauceFontKind::VgaOwn, 16, "8x19 cells shown in the VGA's 8x16"},
      {"IBM EGA", SauceFontKind::Made, 14, "8x14, code page 437"},
      {"IBM VGA50", SauceFontKind::Made, 8, "8x8, code page 437"},
      {"IBM EGA43", SauceFontKind::Made, 8, "8x8, code page 437"},
      {"IBM VGA 866", SauceFontKind::Made, 16, "8x16, code page 866"},
      {"IBM EGA 850", SauceFontKind::Made, 14, "8x14, code page 850"},
      {"IBM VGA50 737", SauceFontKind::Made, 8, "8x8, code page 737"},
      {"IBM VGA 864", SauceFontKind::Made, 16, "glyphs not in Debian's console fonts"},
      {"Amiga Topaz 2+", SauceFontKind::Made, 16, "shown in the nearest"},
      {"Amiga MicroKnight", SauceFontKind::Made, 16, "shown in the nearest"},
      {"IBM VGA 999", SauceFontKind::Unknown, 16, "code page 999 not known"},
      {"C64 PETSCII shifted", SauceFontKind::Unknown, 16, "not known"},
      {"IBM VGA 8", SauceFontKind::Unknown, 16, "code page 8 not known"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PieceFont font;
    std::string note;
    ASSERT_EQ(MakeSauceFont(c.Name, font, note), c.Kind) << note;
    EXPECT_NE(note.find(c.Noted), std::string::npos) << note;
    if (c.Kind != SauceFontKind::Made) continue;
    EXPECT_EQ(font.Height, c.Height);
    EXPECT_EQ(font.Count, 256);
    // One byte per row, so a 14-row font holds 256 * 14 = 3584 bytes.
    EXPECT_EQ(font.Rows.size(), 256u * c.Height);
  }
}

TEST(SauceFonts, GlyphsAreTheConsoleFontsOwn) {
  REQUIRE_CONSOLE_FONTS();
  const ConsoleFont vga14 = FontFile("Uni2-VGA14"), greek14 = FontFile("FullGreek-VGA14");
  const ConsoleFont cyrillic16 = FontFile("FullCyrSlav-VGA16");
  PieceFont ega, russian;
  std::string note;
  ASSERT_EQ(MakeSauceFont("IBM EGA", ega, note), SauceFontKind::Made);
  ASSERT_EQ(MakeSauceFont("IBM VGA 866", russian, note), SauceFontKind::Made);
  EXPECT_EQ(Glyph(ega, 'a'), Glyph(vga14, 'a'));
  // Box drawing keeps single and double lines apart (the 512-glyph fonts share a glyph).
  EXPECT_EQ(Glyph(ega, 0xC9), Glyph(greek14, 0x2554));
  // C9h and DAh are the double and the single corner, CDh and C4h the double and the single line;
  // a shared glyph would make a pair equal.
  EXPECT_NE(Glyph(ega, 0xC9), Glyph(ega, 0xDA));
  EXPECT_NE(Glyph(ega, 0xCD), Glyph(ega, 0xC4));
  // Code page 866: 80h is the Cyrillic capital A, 0E0h the small ER; its lines as 437's.
  EXPECT_EQ(Glyph(russian, 0x80), Glyph(cyrillic16, 0x0410));
  EXPECT_EQ(Glyph(russian, 0xE0), Glyph(cyrillic16, 0x0440));
  EXPECT_EQ(Glyph(russian, 0xE4), Glyph(cyrillic16, 0x0444));
  // E4h is 444h on page 866 but 3A3h on page 437, so this catches a font made through the wrong
  // page.
  EXPECT_NE(Glyph(russian, 0xE4), Glyph(FontFile("default8x16"), 0x03A3)) << "not 437's sigma";
  EXPECT_EQ(Glyph(russian, 0xC4), Glyph(FontFile("default8x16"), 0x2500));
  // 8x14: the few glyphs the VGA fonts lack (the peseta, the reversed not) from the code page
  // 865 font, not left blank.
  EXPECT_NE(Glyph(ega, 0x9E), std::vector<uint8_t>(14, 0));
  EXPECT_NE(Glyph(ega, 0xA9), std::vector<uint8_t>(14, 0));
}

TEST(SauceFonts, MissingFontsAreSaidAndThePieceKeepsTheVgasFont) {
  setenv("LUMIVOX_CONSOLEFONTS", "/nonexistent/consolefonts", 1);
  PieceFont font;
  std::string note;
  EXPECT_EQ(MakeSauceFont("IBM EGA", font, note), SauceFontKind::Unknown);
  // The variable belongs to the whole process and would reach later tests. The check before is an
  // EXPECT, which doesn't leave the test, so this line runs even when it fails.
  unsetenv("LUMIVOX_CONSOLEFONTS");
  EXPECT_NE(note.find("console-setup-linux"), std::string::npos) << note;
  EXPECT_NE(note.find("/nonexistent/consolefonts"), std::string::npos) << note;
}

// A SAUCE record for 80-column ANSI with a font name and flags.
std::string WithSauce(const std::string& art, const std::string& font, uint8_t flags) {
  // 1Ah ends the art. The record after it must be exactly 128 bytes: 7 + 75 + 8 + 4 + 4 + 6 + 1 +
  // 1 + 22.
  std::string r = art + "\x1aSAUCE00";
  r += std::string(35 + 20 + 20, ' ') + "20270104" + std::string(4, '\0');
  // The length 4 is given because the literal holds a zero byte: without it the string would stop
  // after 50h, and the flags and the font name would move. 50h 00h is 80 columns, low byte first.
  r += std::string("\x01\x01\x50\x00", 4) + std::string(6, '\0') + '\0' + static_cast<char>(flags);
  // Padded first and then cut, so a name of any length fills the field's 22 bytes.
  r += (font + std::string(22, '\0')).substr(0, 22);
  return r;
}

TEST(SauceFonts, ThePieceIsDrawnInItsFontAndItsCells) {
  REQUIRE_CONSOLE_FONTS();
  struct Case {
    const char* Font;
    int Height;  // 0: the VGA's own
  };
  for (const Case& c :
       {Case{"IBM EGA", 14}, Case{"IBM VGA50", 8}, Case{"IBM VGA", 0}, Case{"Nothing known", 0}}) {
    SCOPED_TRACE(c.Font);
    // Flags 02h ask for 8-dot cells, which DotsPerCell must show whether or not a font is made.
    const std::string bytes = WithSauce("\xC9\xCD\xBB", c.Font, 0x02);
    ArtPiece piece;
    std::string reason;
    ASSERT_TRUE(ReadArtFile("a.ans", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                            piece, reason));
    EXPECT_EQ(piece.Canvas.DotsPerCell, 8);
    PieceFont font;
    // False for the VGA's own name and for an unknown one alike; there is then no font to compare.
    ASSERT_EQ(CanvasFont(piece.Canvas, font), c.Height != 0);
    if (c.Height == 0) continue;
    EXPECT_EQ(font.Height, c.Height);
    PieceFont named;
    std::string note;
    MakeSauceFont(c.Font, named, note);
    EXPECT_EQ(font.Rows, named.Rows);
  }
  // A font the file brings stays: an XBin of its own 8x8 font under a SAUCE name.
  std::string xbin = std::string("XBIN\x1a\x01\x00\x01\x00\x08\x02", 11) +
                     std::string(2048, '\x55') + std::string("A\x07", 2);
  xbin = WithSauce(xbin, "IBM EGA", 0);
  // The record is the last 128 bytes, and its data type stands at 7 + 75 + 8 + 4 = 94, where
  // WithSauce wrote 1.
  xbin[xbin.size() - 128 + 94] = 6;  // XBin
  ArtPiece piece;
  std::string reason;
  ASSERT_TRUE(ReadArtFile("a.xb", reinterpret_cast<const uint8_t*>(xbin.data()), xbin.size(), piece,
                          reason))
      << reason;
  // 8 rows, not the 14 that "IBM EGA" would bring.
  EXPECT_EQ(piece.Canvas.FontHeight, 8);
  EXPECT_EQ(piece.Canvas.Font, std::vector<uint8_t>(2048, 0x55));
}

// A PSF1 font of 256 glyphs of height rows (glyph g's rows all g), with a Unicode table.
std::vector<uint8_t> Psf1(int height, const std::vector<std::vector<uint16_t>>& table) {
  std::vector<uint8_t> f = {0x36, 0x04, 0x02, static_cast<uint8_t>(height)};
  for (int g = 0; g < 256; ++g) f.insert(f.end(), height, static_cast<uint8_t>(g));
  for (int g = 0; g < 256; ++g) {
    if (g < static_cast<int>(table.size())) {
      for (uint16_t v : table[g]) f.push_back(v & 255), f.push_back(v >> 8);
    }
    // Each glyph's list needs its end mark, even an empty one, or the later lists would go to the
    // wrong glyphs.
    f.push_back(0xFF), f.push_back(0xFF);
  }
  return f;
}

// Unlike Psf1, the caller writes the table's raw bytes, end marks included, so it can hold stray
// ones.
std::vector<uint8_t> Psf2(int count, int height, const std::string& table) {
  std::vector<uint8_t> f(32, 0);
  const uint32_t fields[8] = {0x864AB572,
                              0,
                              32,
                              1,
                              static_cast<uint32_t>(count),
                              static_cast<uint32_t>(height),
                              static_cast<uint32_t>(height),
                              8};
  std::memcpy(f.data(), fields, 32);
  for (int g = 0; g < count; ++g) f.insert(f.end(), height, static_cast<uint8_t>(g));
  f.insert(f.end(), table.begin(), table.end());
  return f;
}

TEST(ConsoleFont, ReadsBothKindsAndTheirTables) {
  ConsoleFont one;
  // Glyph 1 names A and Alpha, then a sequence (A with a combining ring) that names nothing.
  const std::vector<uint8_t> psf1 = Psf1(14, {{0x20}, {0x41, 0x391, 0xFFFE, 0x41, 0x30A}, {0x42}});
  ASSERT_TRUE(ParseConsoleFont(psf1.data(), psf1.size(), one));
  EXPECT_EQ(one.Height, 14);
  EXPECT_EQ(one.Count, 256);
  EXPECT_EQ(one.Glyphs.at(0x41), 1);
  EXPECT_EQ(one.Glyphs.at(0x391), 1);
  EXPECT_EQ(one.Glyphs.at(0x42), 2);
  EXPECT_EQ(one.Glyphs.count(0x30A), 0u);
  // Only single characters count: A and Alpha make 2, the sequence adds none.
  EXPECT_EQ(one.Names[1], 2);
  EXPECT_EQ(one.Rows[2 * 14 + 5], 2);
  // PSF2: UTF-8 (a two-byte, a three-byte character), a sequence, a stray byte passed over.
  const std::string table =
      "a\xFF\xCE\xA9\xFE"
      "A\xCC\x8A\xFF\x80\xE2\x94\x80\xFF";
  // The literal is split after FEh because the A would be read as one more hex digit. FFh ends a
  // glyph's list and FEh begins a sequence: CE A9 is 3A9h for glyph 1, and glyph 2 has a stray 80h
  // before E2 94 80, which is 2500h.
  const std::vector<uint8_t> two = Psf2(3, 8, table);
  ConsoleFont f2;
  ASSERT_TRUE(ParseConsoleFont(two.data(), two.size(), f2));
  EXPECT_EQ(f2.Glyphs.at('a'), 0);
  EXPECT_EQ(f2.Glyphs.at(0x3A9), 1);
  EXPECT_EQ(f2.Glyphs.count('A'), 0u) << "only in a sequence";
  EXPECT_EQ(f2.Glyphs.at(0x2500), 2);
  // Cut short, too wide, absurd sizes: refused.
  std::vector<uint8_t> cut = two;
  // The header still promises three glyphs of 8 rows, but only two are left.
  cut.resize(32 + 2 * 8);
  EXPECT_FALSE(ParseConsoleFont(cut.data(), cut.size(), f2));
  std::vector<uint8_t> wide = two;
  // Byte 28 is the low byte of the width; 9 dots no longer fit one byte per row.
  wide[28] = 9;
  EXPECT_FALSE(ParseConsoleFont(wide.data(), wide.size(), f2));
  std::vector<uint8_t> tall = Psf1(33, {});
  EXPECT_FALSE(ParseConsoleFont(tall.data(), tall.size(), f2));
  std::vector<uint8_t> huge = two;
  // Bytes 16 to 19 are the glyph count, now 7FFFFFFFh; times 8 rows it no longer fits 32 bits, so
  // the size check must not wrap round.
  huge[16] = 0xFF, huge[17] = 0xFF, huge[18] = 0xFF, huge[19] = 0x7F;
  EXPECT_FALSE(ParseConsoleFont(huge.data(), huge.size(), f2));
}

}  // namespace
