// Every real pack of the corpus read whole: each member decoded and its CRC matching the one
// the zip's maker stored (the oracle for the old methods, which nothing else here decodes),
// each member of every method seen, and the zip inside a zip opened.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <set>

#include "archive/Archive.h"
#include "archive/ZipDirectory.h"
#include "archive/legacy/OldZip.h"
#include "tests/support/Corpus.h"
#include "tests/support/Prerequisites.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> CorpusPacks() {
  std::vector<fs::path> packs;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(CorpusFolder("packs"), ec)) {
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".zip") packs.push_back(e.path());
  }
  std::sort(packs.begin(), packs.end());
  return packs;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::vector<uint8_t> bytes(fs::file_size(path));
  FILE* f = std::fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (f) {
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  }
  return bytes;
}

}  // namespace

// Each member through the old-method decoders directly, against the stored CRC.
TEST(ArchiveCorpusTest, OldMethodMembersDecodeToTheirStoredCrc) {
  std::vector<fs::path> packs = CorpusPacks();
  if (packs.empty()) SKIP_WITHOUT(CorpusMissing("packs"));
  std::map<int, int> decoded;  // method: members
  for (const fs::path& pack : packs) {
    std::vector<uint8_t> bytes = ReadFile(pack);
    std::vector<ZipMember> members;
    std::string reason;
    ASSERT_TRUE(ReadZipDirectory(bytes.data(), bytes.size(), members, reason)) << pack << reason;
    for (const ZipMember& m : members) {
      if (!IsOldZipMethod(m.Method)) continue;
      ASSERT_TRUE(m.DataError.empty()) << pack << " " << m.Name;
      std::vector<uint8_t> out;
      bool ok = DecodeOldZip(m.Method, m.Flags, bytes.data() + m.DataOffset,
                             size_t(m.CompressedSize), size_t(m.Size), out, reason);
      EXPECT_TRUE(ok) << pack.filename() << " " << m.Name << " method " << m.Method << ": "
                      << reason;
      uint32_t crc = uint32_t(crc32(0L, out.data(), uInt(out.size())));
      EXPECT_EQ(crc, m.Crc) << pack.filename() << " " << m.Name << " method " << m.Method
                            << " flags " << m.Flags;
      if (ok && crc == m.Crc) ++decoded[m.Method];
    }
  }
  for (int method = 1; method <= 6; ++method) {
    EXPECT_GT(decoded[method], 0) << "no member of method " << method << " decoded";
  }
}

// The whole reader: every pack read with no entry left out and every archive error empty.
TEST(ArchiveCorpusTest, EveryPackReadsWithEveryEntry) {
  std::vector<fs::path> packs = CorpusPacks();
  if (packs.empty()) SKIP_WITHOUT(CorpusMissing("packs"));
  for (const fs::path& pack : packs) {
    ArchiveContents contents;
    ASSERT_TRUE(ReadArchiveFile(pack.string(), ArchiveLimits{}, contents)) << pack;
    EXPECT_EQ(contents.Error, "") << pack;
    EXPECT_FALSE(contents.Entries.empty()) << pack;
    for (const ArchiveEntry& e : contents.Entries) {
      EXPECT_EQ(e.Error, "") << pack.filename() << " " << e.Path;
    }
  }
}

// The zip inside a zip is opened and its entries named under it; folders are kept in names.
TEST(ArchiveCorpusTest, InnerZipAndFoldersAreNamedUnderTheirParents) {
  std::string folder = CorpusFolder("packs");
  if (!fs::exists(folder + "/fx_16c_mock-with-archive.zip")) SKIP_WITHOUT(CorpusMissing("packs"));
  auto names = [](const std::string& path) {
    ArchiveContents contents;
    EXPECT_TRUE(ReadArchiveFile(path, ArchiveLimits{}, contents)) << path;
    std::set<std::string> result;
    for (const ArchiveEntry& e : contents.Entries) result.insert(e.Path);
    return result;
  };
  std::set<std::string> nested = names(folder + "/fx_16c_mock-with-archive.zip");
  EXPECT_TRUE(nested.count("test1.txt"));
  EXPECT_FALSE(nested.count("mock.zip"));
  bool inner = false;
  for (const std::string& n : nested) inner = inner || n.rfind("mock.zip/", 0) == 0;
  EXPECT_TRUE(inner);
  EXPECT_EQ(names(folder + "/fx_16c_mock-multiple-subdirs.zip"),
            (std::set<std::string>{"subdir1/test2.txt", "subdir1/subdir2/test3.txt", "test1.txt"}));
}
