// The tables of archive kinds and picture kinds: each kind told from its first bytes alone, by
// one record, and the picture kinds' extensions and decoders reached through the table; the
// opening picture chosen among pictures told by their bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/ArchiveReading.h"
#include "media/Picture.h"
#include "media/PictureKinds.h"
#include "picturefile/PcxEncoder.h"

namespace {

using namespace std::string_literals;

const uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

std::string At(size_t offset, const std::string& magic) {
  return std::string(offset, '\0') + magic + std::string(16, '\0');
}

TEST(KindTables, ArchiveKindsByTheirFirstBytes) {
  struct Case {
    std::string Bytes;
    const char* Kind;  // nullptr: no archive
  };
  const Case cases[] = {
      {"PK\3\4rest", "zip"},
      {"PK\5\6rest", "zip"},
      {"\x60\xEA"
       "rest",
       "ARJ"},
      {"7z\xBC\xAF\x27\x1Crest", "7-Zip"},
      {"Rar!\x1A\x07rest", "RAR"},
      {"\x20\x33-lh5-rest", "LHA"},
      {"\x20\x33-lz4-rest", "LHA"},
      {At(257, "ustar"), "tar"},
      {"\x1F\x8Brest", "gzip"},
      {"BZh9rest", "bzip2"},
      {std::string("\xFD\x37\x7A\x58\x5A\x00rest", 10), "xz"},
      {"\x28\xB5\x2F\xFDrest", "zstd"},
      {"PK\1\2rest", nullptr},
      {"\x20\x33-lx5-rest", nullptr},
      {At(256, "ustar"), nullptr},
      {"\x1b[0mtext", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const ArchiveKindRecord* kind = FindArchiveKind(Bytes(c.Bytes), c.Bytes.size());
    EXPECT_EQ(kind ? std::string(kind->Name) : "none", c.Kind ? c.Kind : "none") << c.Bytes;
    EXPECT_EQ(LooksLikeArchive(Bytes(c.Bytes), c.Bytes.size()), c.Kind != nullptr) << c.Bytes;
  }
  // A kind that no reader of its own reads is libarchive's.
  for (const ArchiveKindRecord& kind : ArchiveKinds()) {
    EXPECT_TRUE(kind.Read || kind.LibArchiveAfter) << kind.Name;
  }
}

TEST(KindTables, PictureKindsByTheirFirstBytes) {
  std::string pcx(128, '\0');
  pcx[0] = 10;
  pcx[1] = 5;
  pcx[2] = 1;
  struct Case {
    std::string Bytes;
    PictureKind Kind;
  };
  const Case cases[] = {
      {"GIF87a....", PictureKind::Gif},
      {"GIF89a....", PictureKind::Gif},
      {"GIF88a....", PictureKind::Unknown},
      {"\x89PNG\r\n\x1a\n....", PictureKind::Png},
      {"\x89PNG\r\n....", PictureKind::Unknown},
      {"\xff\xd8\xff\xe0....", PictureKind::Jpeg},
      {pcx, PictureKind::Pcx},
      {pcx.substr(0, 127), PictureKind::Unknown},  // a PCX header is 128 bytes
      {"FORM\0\0\1\0ILBMBMHD"s, PictureKind::Ilbm},
      {"FORM\0\0\1\0PBM BMHD"s, PictureKind::Ilbm},
      {"FORM\0\0\1\08SVXVHDR"s, PictureKind::Unknown},  // an IFF sound
      {"text", PictureKind::Unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectPictureKind(Bytes(c.Bytes), c.Bytes.size()), c.Kind) << c.Bytes;
  }
  for (const char* extension : {"gif", "png", "jpg", "jpeg", "pcx", "lbm", "iff"}) {
    EXPECT_TRUE(IsPictureExtension(extension)) << extension;
  }
  for (const char* extension : {"GIF", "bmp", "ans", ""}) {
    EXPECT_FALSE(IsPictureExtension(extension)) << extension;
  }
}

TEST(KindTables, APictureOfNoKindIsRefusedByName) {
  const std::string text = "\x1b[0mnot a picture at all";
  RgbPicture picture;
  std::string reason;
  EXPECT_FALSE(DecodePicture(Bytes(text), text.size(), picture, reason));
  EXPECT_EQ(reason, "not a GIF, PNG, JPEG or PCX picture");
  // A kind's header cut short reaches that kind's decoder, which says what is wrong.
  const std::string cut = "GIF89a";
  EXPECT_FALSE(DecodePicture(Bytes(cut), cut.size(), picture, reason));
  EXPECT_NE(reason, "not a GIF, PNG, JPEG or PCX picture");
  EXPECT_FALSE(reason.empty());
}

// ILBM is known and never decoded: a picture the pack lists with why, chosen picture or not;
// a picture is found by its bytes under any name.
TEST(KindTables, AnIlbmIsListedAndAPictureFoundByItsBytes) {
  const std::string ilbm = "FORM\0\0\0\x40ILBMBMHD"s + std::string(60, '\0');
  RgbPicture picture;
  std::string reason;
  EXPECT_FALSE(DecodePicture(Bytes(ilbm), ilbm.size(), picture, reason));
  EXPECT_EQ(reason,
            "an ILBM picture, which is not converted (only GIF, PNG, JPEG and PCX pictures are)");

  PcxPicture blank = BlankPcx(32, 20, 8, 1);
  const std::string pcx = EncodePcx(blank);
  const std::vector<PackFile> files = {
      {"README.TXT", Bytes("hi"), 2},
      {"LOGO.DAT", Bytes(pcx), pcx.size()},
      {"art/LOGO.LBM", Bytes(ilbm), ilbm.size()},
      {"notes.txt", Bytes(ilbm), ilbm.size()},
  };
  std::vector<uint8_t> opening;
  std::vector<std::string> refused;
  EXPECT_EQ(ChoosePicture(files, "", opening, refused), 1);
  EXPECT_FALSE(opening.empty());
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0], "art/LOGO.LBM: " + reason);
  EXPECT_EQ(refused[1], "notes.txt: " + reason);
}

}  // namespace
