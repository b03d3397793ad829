// Telling an art file's format, and what the dispatcher refuses.
#include <gtest/gtest.h>

#include <string>

#include "art/ArtReader.h"

namespace {

ArtFormat Detect(const std::string& name, const std::string& bytes, SauceRecord sauce = {}) {
  sauce.ContentEnd = sauce.Present ? sauce.ContentEnd : bytes.size();
  return DetectArtFormat(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sauce);
}

SauceRecord Typed(uint8_t dataType, uint8_t fileType) {
  SauceRecord s;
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
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Detect(c.Name, c.Bytes, c.Sauce), c.Expected)
        << c.Name << " -> " << ArtFormatName(Detect(c.Name, c.Bytes, c.Sauce));
  }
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
