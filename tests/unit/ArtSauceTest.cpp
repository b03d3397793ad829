// SAUCE records as art tools write them, and as damaged files hold them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "art/ArtReader.h"
#include "art/Sauce.h"
#include "tests/support/Corpus.h"
#include "tests/support/Prerequisites.h"

namespace {

// Builds SAUCE files in memory and checks what the reader makes of them. A test changes fields of
// a RecordFields, Record lays them out as 128 bytes, File joins those bytes with art, a Ctrl-Z or
// a CommentBlock, and Parse hands the result to ReadSauce. Two tests go through ReadArtFile
// instead, to see the width and cells that reach the canvas. ContentEnd is where the art stops,
// whether or not the record was usable.
struct RecordFields {
  std::string Title = "Title", Author = "Author", Group = "Group", Date = "19960101";
  uint8_t DataType = 1, FileType = 1;
  uint16_t Width = 80, Height = 25;
  uint8_t Comments = 0, Flags = 0;
  std::string Font = "IBM VGA";
  std::string Version = "00";
};

// Parts of a file joined (GCC's restrict warning misfires on a literal + a string).
std::string File(std::initializer_list<std::string> parts) {
  std::string all;
  for (const std::string& p : parts) all.append(p);
  return all;
}

// Replaces exactly as many bytes as it writes, so the record stays 128 bytes long and later
// offsets hold. Longer text is cut to the field; shorter text leaves the old filler behind it.
void Put(std::string& record, size_t at, const std::string& text, size_t length) {
  record.replace(at, std::min(text.size(), length), text.substr(0, length));
}

std::string Record(const RecordFields& f) {
  std::string r(128, ' ');
  Put(r, 0, File({"SAUCE", f.Version}), 7);
  Put(r, 7, f.Title, 35);
  Put(r, 42, f.Author, 20);
  Put(r, 62, f.Group, 20);
  Put(r, 82, f.Date, 8);
  // Text fields before offset 90 keep their blank padding, the rest is zero-filled. This must
  // precede the writes below, which it would otherwise wipe out.
  std::fill(r.begin() + 90, r.end(), '\0');
  r[94] = static_cast<char>(f.DataType);
  r[95] = static_cast<char>(f.FileType);
  // Sizes are stored low byte first: a width of 160 gives A0 00, 65535 gives FF FF.
  r[96] = static_cast<char>(f.Width & 0xFF);
  r[97] = static_cast<char>(f.Width >> 8);
  r[98] = static_cast<char>(f.Height & 0xFF);
  r[99] = static_cast<char>(f.Height >> 8);
  r[104] = static_cast<char>(f.Comments);
  r[105] = static_cast<char>(f.Flags);
  Put(r, 106, f.Font, 22);
  return r;
}

std::string CommentBlock(const std::vector<std::string>& lines) {
  std::string block = "COMNT";
  for (const std::string& line : lines) {
    std::string padded = line;
    // Each comment takes exactly 64 bytes, so two lines make a block of 5 + 2 * 64 = 133 bytes.
    padded.resize(64, ' ');
    block += padded;
  }
  return block;
}

SauceRecord Parse(const std::string& file) {
  return ReadSauce(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

TEST(ArtSauce, RecordAfterCtrlZ) {
  RecordFields f;
  f.Flags = 1;
  SauceRecord s = Parse(File({"art\x1a", Record(f)}));
  ASSERT_TRUE(s.Present);
  EXPECT_EQ(s.Title, "Title");
  EXPECT_EQ(s.Author, "Author");
  EXPECT_EQ(s.Group, "Group");
  EXPECT_EQ(s.Date, "19960101");
  EXPECT_EQ(s.TInfo1, 80);
  EXPECT_EQ(s.TInfo2, 25);
  EXPECT_EQ(s.FontName, "IBM VGA");
  EXPECT_TRUE(s.IceColours());
  // The Ctrl-Z at offset 3 is not part of the art.
  EXPECT_EQ(s.ContentEnd, 3u);
  EXPECT_TRUE(s.Fault.empty());
}

TEST(ArtSauce, RecordWithoutCtrlZ) {
  SauceRecord s = Parse(File({"art", Record(RecordFields())}));
  ASSERT_TRUE(s.Present);
  EXPECT_EQ(s.ContentEnd, 3u);
}

TEST(ArtSauce, CommentBlockIsReadAndLeftOutOfTheArt) {
  RecordFields f;
  f.Comments = 2;
  SauceRecord s = Parse(File({"art\x1a", CommentBlock({"first line", "second"}), Record(f)}));
  ASSERT_TRUE(s.Present);
  EXPECT_EQ(s.Comments, (std::vector<std::string>{"first line", "second"}));
  EXPECT_EQ(s.ContentEnd, 3u);
}

TEST(ArtSauce, AbsurdCommentCountsReadNoComments) {
  // Even one comment needs 5 + 64 = 69 bytes before the record, and only 4 are there. The record
  // itself must survive the bad count, with Fault set.
  for (uint8_t count : {1, 200, 255}) {
    RecordFields f;
    f.Comments = count;
    SauceRecord s = Parse(File({"art\x1a", Record(f)}));
    ASSERT_TRUE(s.Present) << int(count);
    EXPECT_TRUE(s.Comments.empty()) << int(count);
    EXPECT_EQ(s.ContentEnd, 3u) << int(count);
    EXPECT_FALSE(s.Fault.empty()) << int(count);
  }
}

TEST(ArtSauce, NoRecord) {
  // The last file holds a whole record, but the byte after it shifts the final 128 bytes, which
  // then begin at the "A" of "SAUCE".
  for (const std::string& file : {std::string(""), std::string("SAUCE00"), std::string(200, 'x'),
                                  File({"x", Record(RecordFields()), "y"})}) {
    SauceRecord s = Parse(file);
    EXPECT_FALSE(s.Present);
    EXPECT_EQ(s.ContentEnd, file.size());
  }
  EXPECT_FALSE(ReadSauce(nullptr, 0).Present);
}

TEST(ArtSauce, DamagedVersionIsNotTrustedButNotDrawn) {
  RecordFields f;
  // The explicit length keeps both zero bytes; a plain literal would end at the first.
  f.Version = std::string("\0\0", 2);
  f.Width = 65535;
  SauceRecord s = Parse(File({"art\x1a", Record(f)}));
  EXPECT_FALSE(s.Present);
  EXPECT_EQ(s.ContentEnd, 3u);
  EXPECT_FALSE(s.Fault.empty());
}

TEST(ArtSauce, TheCorpusFileWithABrokenRecord) {
  const std::string path = CorpusFolder("formats") + "/sx_LD-NS1-BADSAUCE.ANS";
  std::ifstream in(path, std::ios::binary);
  if (!in) SKIP_WITHOUT(CorpusMissing("formats"));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ArtPiece piece;
  std::string reason;
  ASSERT_TRUE(ReadArtFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), piece,
                          reason))
      << reason;
  EXPECT_FALSE(piece.Sauce.Present);
  // The art ends 129 bytes before the end of the file: the 128-byte record and one byte ahead of
  // it.
  EXPECT_EQ(piece.Sauce.ContentEnd, bytes.size() - 129);
  EXPECT_EQ(piece.Canvas.Width, 80);
  // Nothing of the record is drawn: no cell holds the letters of its "SAUCE".
  for (int y = 0; y < piece.Canvas.Height; ++y) {
    std::string row;
    for (int x = 0; x < 80; ++x) row += static_cast<char>(piece.Canvas.At(x, y).Glyph);
    EXPECT_EQ(row.find("SAUCE"), std::string::npos) << "row " << y;
  }
}

TEST(ArtSauce, WidthsFromTheRecord) {
  struct Case {
    uint16_t Width;
    int Expected;
  };
  // Zero falls back to 80 columns, ordinary widths are taken as given, and an excessive one is
  // held to kArtMaxColumns.
  for (Case c : {Case{0, 80}, Case{44, 44}, Case{160, 160}, Case{65535, kArtMaxColumns}}) {
    RecordFields f;
    f.Width = c.Width;
    std::string file = File({"x\x1a", Record(f)});
    ArtPiece piece;
    std::string reason;
    ASSERT_TRUE(ReadArtFile("a.ans", reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                            piece, reason));
    EXPECT_EQ(piece.Canvas.Width, c.Expected) << c.Width;
  }
}

}  // namespace
