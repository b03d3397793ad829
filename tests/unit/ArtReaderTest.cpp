// Telling an art file's format, and what the dispatcher refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "art/ArtReader.h"

namespace {

using namespace std::string_literals;

ArtFormat Detect(const std::string& name, const std::string& bytes, SauceRecord sauce = {}) {
  sauce.ContentEnd = sauce.Present ? sauce.ContentEnd : bytes.size();
  return DetectArtFormat(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sauce);
}

SauceRecord Typed(uint8_t dataType, uint8_t fileType, size_t contentEnd = 0) {
  SauceRecord s;
  s.ContentEnd = contentEnd;
  s.Present = true;
  s.DataType = dataType;
  s.FileType = fileType;
  return s;
}

TEST(ArtReader, FormatFromNameSauceAndContent) {
  struct Case {
    const char* Name;
    std::string Bytes;
    SauceRecord Sauce;
    ArtFormat Expected;
  };
  const Case cases[] = {
      {"a.ans", "\x1b[0mhi", {}, ArtFormat::Ansi},
      {"A.NFO", "text", {}, ArtFormat::Ansi},
      {"FILE_ID.DIZ", "text", {}, ArtFormat::Ansi},
      {"x.asc", "text", {}, ArtFormat::Ansi},
      {"x.xb", "anything", {}, ArtFormat::XBin},
      {"x.bin", "anything", {}, ArtFormat::Bin},
      {"x.adf", "anything", {}, ArtFormat::ArtWorx},
      {"x.idf", "anything", {}, ArtFormat::IceDraw},
      {"x.tnd", "anything", {}, ArtFormat::TundraDraw},
      {"x.pcb", "@X07hi", {}, ArtFormat::PcBoard},
      {"x.avt", "hi", {}, ArtFormat::Avatar},
      {"noext", "XBIN\x1a....", {}, ArtFormat::XBin},
      {"x.ans", "\x18TUNDRA24", {}, ArtFormat::TundraDraw},
      {"README", "plain words\r\n", {}, ArtFormat::Ansi},
      {"x.dat", std::string(100, '\x01'), {}, ArtFormat::Unknown},
      {"x.dat", std::string(300, '\0'), {}, ArtFormat::Unknown},
      {"short", std::string("\x01\x02\x03", 3), {}, ArtFormat::Ansi},  // too short to tell
      {"x.gif", "GIF89a....", {}, ArtFormat::Unknown},
      {"x.dat", "text", Typed(1, 1), ArtFormat::Ansi},
      {"x.dat", "text", Typed(1, 4), ArtFormat::PcBoard},
      {"x.dat", "text", Typed(1, 5), ArtFormat::Avatar},
      {"x.dat", "text", Typed(1, 8), ArtFormat::TundraDraw},
      {"x.dat", "text", Typed(5, 0), ArtFormat::Bin},
      {"x.dat", "text", Typed(6, 0), ArtFormat::XBin},
      {"x.ans", "text", Typed(2, 0), ArtFormat::Unknown},    // a picture with a record
      {"x.ans", "text", Typed(4, 0), ArtFormat::Unknown},    // a module with a record
      {"x.ans", "text", Typed(0, 0), ArtFormat::Ansi},       // no type: the name decides
      {"x.pcb", "@X07hi", Typed(1, 1), ArtFormat::PcBoard},  // a record's ANSI yields to the
      {"x.bin", "A\x07", Typed(1, 0), ArtFormat::Bin},       // name of a format of its own
      {"x.nfo", "text", Typed(1, 4), ArtFormat::PcBoard},    // but a record's own format wins
      // The precedence, tier by tier: a signature over a record and a name, a record over a
      // name, a record that names no format leaves it to the name, the name over the content.
      {"x.pcb", "XBIN\x1a....", Typed(1, 4), ArtFormat::XBin},
      {"x.bin",
       "\x04"
       "1.0....",
       Typed(5, 0), ArtFormat::IceDraw},
      {"x.ans",
       "\x04"
       "1.4....",
       {},
       ArtFormat::IceDraw},
      {"x.ans", "\x18TUNDRA24", Typed(2, 0), ArtFormat::TundraDraw},
      {"x.avt", "text", Typed(5, 0), ArtFormat::Bin},
      {"x.xb", "text", Typed(1, 1), ArtFormat::XBin},
      {"x.dat", "text", Typed(1, 2), ArtFormat::Ansi},
      {"x.pcb", "@X07hi", Typed(1, 6), ArtFormat::PcBoard},  // HTML: no format of ours
      {"x.adf", "text", Typed(3, 0), ArtFormat::ArtWorx},    // vector: the name decides
      {"x.dat", "text", Typed(3, 0, 4), ArtFormat::Ansi},    // and then the content
      {"x.dat", "text", Typed(8, 0), ArtFormat::Unknown},    // a program with a record
      {"X.TnD", "anything", {}, ArtFormat::TundraDraw},      // names in any letter case
      {"dir.xb/readme", "text", {}, ArtFormat::Ansi},        // a folder's dot is no extension
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Detect(c.Name, c.Bytes, c.Sauce), c.Expected)
        << c.Name << " -> " << ArtFormatName(Detect(c.Name, c.Bytes, c.Sauce));
  }
}

// The table itself: every format found by its id under its own name, an extension or a
// signature claimed by one format only, and every desktop type's glob an extension of its own
// format.
TEST(ArtReader, TheTableDescribesEachFormatOnce) {
  std::set<std::string_view> extensions, magics, names;
  for (const ArtFormatRecord& format : ArtFormats()) {
    SCOPED_TRACE(std::string(format.Name));
    EXPECT_EQ(FindArtFormat(format.Id), &format);
    EXPECT_EQ(std::string_view(ArtFormatName(format.Id)), format.Name);
    EXPECT_TRUE(names.insert(format.Name).second);
    EXPECT_NE(format.Read == nullptr, format.Refusal.empty()) << "a reader or a refusal";
    for (std::string_view e : format.Extensions) {
      EXPECT_TRUE(extensions.insert(e).second) << e;
      EXPECT_EQ(Detect("piece." + std::string(e), "text"), format.Id) << e;
    }
    for (std::string_view m : format.Magics) {
      EXPECT_TRUE(magics.insert(m).second);
      EXPECT_EQ(Detect("piece.ans", std::string(m) + "...."), format.Id);
    }
    for (const DesktopType& type : format.DesktopTypes) {
      for (std::string_view glob : type.Globs) {
        std::string upper(glob);
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(std::find(format.Extensions.begin(), format.Extensions.end(), upper) !=
                    format.Extensions.end())
            << type.Mime << " claims *." << glob;
      }
    }
  }
  EXPECT_EQ(FindArtFormat(ArtFormat::Unknown), nullptr);
  EXPECT_STREQ(ArtFormatName(ArtFormat::Unknown), "unknown");
}

TEST(ArtReader, RefusesWithAReason) {
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  const Case cases[] = {
      {"x.dat", std::string(100, '\x01')}, {"x.ans", std::string(100, '\0')},
      {"x.png", "\x89PNG\r\n\x1a\n...."},  {"empty.ans", ""},
      {"blank.ans", "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    ArtPiece piece;
    std::string reason;
    EXPECT_FALSE(ReadArtFile(c.Name, reinterpret_cast<const uint8_t*>(c.Bytes.data()),
                             c.Bytes.size(), piece, reason))
        << c.Name;
    EXPECT_FALSE(reason.empty()) << c.Name;
  }
}

std::string WithSauce(const std::string& content, uint8_t dataType, uint8_t fileType) {
  std::string record(128, '\0');
  record.replace(0, 7, "SAUCE00");
  record[94] = static_cast<char>(dataType);
  record[95] = static_cast<char>(fileType);
  return content + '\x1a' + record;
}

bool Read(const std::string& name, const std::string& bytes, ArtPiece& piece, std::string& reason) {
  return ReadArtFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), piece,
                     reason);
}

// RIPscrip is drawn by commands on a graphics screen: known by its record, its first command
// or its name, and left out with one line, never shown as its command text.
TEST(ArtReader, RipScripIsLeftOutAsVectorGraphics) {
  const std::string commands = "!|1K|*|W00|c0F|L00000Z0Z|#|#|#\r\n";
  const std::pair<const char*, std::string> cases[] = {
      {"menu.ans", WithSauce("!|1K|*|W00|\r\n", 1, 3)},
      {"menu.ans", WithSauce("no mark at all, but the record says RIP\r\n", 1, 3)},
      {"menu.ans", commands},
      {"menu", commands},
      {"menu.ans", WithSauce(commands, 1, 1)},  // the first command outweighs a record's ANSI
      {"MENU.RIP", "text, perhaps\r\n"},
  };
  for (const auto& [name, bytes] : cases) {
    ArtPiece piece;
    std::string reason;
    EXPECT_FALSE(Read(name, bytes, piece, reason)) << name << " " << bytes;
    EXPECT_EQ(reason, "RIPscrip vector graphics, not shown") << name << " " << bytes;
    EXPECT_EQ(piece.Format, ArtFormat::RipScrip);
    EXPECT_STREQ(ArtFormatName(piece.Format), "RIPscrip");
  }
  ArtPiece piece;
  std::string reason;
  EXPECT_TRUE(Read("bang.ans", "a bar !| inside a line\r\n", piece, reason)) << reason;
}

// The console's own controls are text: backspaces that step back over box drawing, bells (drawn
// as their bullet). Bytes of every other control, as binaries hold, are still refused.
TEST(ArtReader, TextWithConsoleControlsIsTextArt) {
  std::string boxes;
  for (int row = 0; row < 20; ++row) boxes += "\xC9\xCD\xCD\xCD\xBB\x08\x08\x08\xCB\r\n";
  ArtPiece piece;
  std::string reason;
  ASSERT_TRUE(Read("boxes.ans", boxes, piece, reason)) << reason;
  EXPECT_EQ(piece.Format, ArtFormat::Ansi);
  EXPECT_EQ(piece.Canvas.Height, 20);
  EXPECT_EQ(piece.Canvas.At(2, 19).Glyph, 0xCB) << "the backspaces stepped back";
  EXPECT_EQ(piece.Canvas.At(4, 19).Glyph, 0xBB);
  ASSERT_TRUE(Read("FILE_ID.DIZ", boxes, piece, reason)) << reason;
  ASSERT_TRUE(Read("noname", boxes, piece, reason)) << reason;

  std::string bells;
  for (int row = 0; row < 20; ++row) bells += "\x07 item\x07\r\n";
  ASSERT_TRUE(Read("list.asc", bells, piece, reason)) << reason;
  EXPECT_EQ(piece.Canvas.At(0, 0).Glyph, 0x07);

  std::string spread;  // every control but the console's, as data holds them
  for (int i = 0; i < 200; ++i) spread += static_cast<char>(1 + i % 6);
  EXPECT_FALSE(Read("data.ans", spread + boxes, piece, reason));
  EXPECT_EQ(reason, "binary, not text art");
}

// A picture among the art is named as the picture it is.
TEST(ArtReader, PicturesAreRefusedAsPictures) {
  std::string pcx(200, '\0');
  pcx[0] = 10;
  pcx[1] = 5;
  pcx[2] = 1;
  const std::pair<std::string, std::string> cases[] = {
      {"\xff\xd8\xff\xe0\x00\x10JFIF"s + std::string(100, 'x'), "a JPEG picture, not text art"},
      {"FORM\x00\x00\x01\x00ILBMBMHD"s + std::string(100, 'x'), "an ILBM picture, not text art"},
      {"FORM\x00\x00\x01\x00PBM BMHD"s + std::string(100, 'x'), "an ILBM picture, not text art"},
      {"\x89PNG\r\n\x1a\n" + std::string(100, 'x'), "a PNG picture, not text art"},
      {"GIF89a" + std::string(100, 'x'), "a GIF picture, not text art"},
      {pcx, "a PCX picture, not text art"},
      {"FORM\x00\x00\x01\x008SVX"s + std::string(100, '\x01'), "binary, not text art"},
  };
  for (const auto& [bytes, expected] : cases) {
    for (const char* name : {"picture.ans", "PICTURE.LBM", "picture"}) {
      ArtPiece piece;
      std::string reason;
      EXPECT_FALSE(Read(name, bytes, piece, reason)) << name;
      EXPECT_EQ(reason, expected) << name;
    }
  }
}

TEST(ArtReader, ReadsTextAndKeepsTheRecordApart) {
  std::string record(128, '\0');
  record.replace(0, 7, "SAUCE00");
  record.replace(7, 5, "Hello");
  record[94] = 1;
  record[95] = 1;
  std::string file = "hi\r\n";
  file += '\x1a';
  file += record;
  ArtPiece piece;
  std::string reason;
  ASSERT_TRUE(ReadArtFile("hello.ans", reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                          piece, reason))
      << reason;
  EXPECT_EQ(piece.Format, ArtFormat::Ansi);
  EXPECT_EQ(piece.Sauce.Title, "Hello");
  EXPECT_EQ(piece.Canvas.Height, 1);
  EXPECT_EQ(piece.Canvas.At(0, 0).Glyph, 'h');
}

}  // namespace
