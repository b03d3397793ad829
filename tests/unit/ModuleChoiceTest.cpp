// The pack's module: every module of the corpus plays through libopenmpt, the largest that
// plays is chosen (or the one named), and what libopenmpt refuses is listed with the reason.
#include "media/ModuleChoice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/Corpus.h"
#include "tests/support/Prerequisites.h"

namespace {

namespace fs = std::filesystem;

// Files as a pack would hold them in memory; Files points into Bytes, made again after each Add.
struct Loaded {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> Entries;
  std::vector<PackFile> Files;
  void Add(const std::string& name, std::vector<uint8_t> bytes) {
    Entries.emplace_back(name, std::move(bytes));
    Files.clear();
    for (const auto& [n, b] : Entries) Files.push_back({n, b.data(), b.size()});
  }
};

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(ModuleChoice, ExtensionsAreLibopenmptsOwn) {
  for (const char* name : {"A.MOD", "song.s3m", "dir/Tune.XM", "x.it", "y.mptm"}) {
    EXPECT_TRUE(HasModuleExtension(name)) << name;
  }
  for (const char* name : {"A.ANS", "mod", "song.", "pic.gif", "s3m/readme"}) {
    EXPECT_FALSE(HasModuleExtension(name)) << name;
  }
}

TEST(ModuleChoice, CorpusModulesPlayAndTheLargestIsChosen) {
  const std::string folder = CorpusFolder("mod");
  if (!fs::exists(folder)) SKIP_WITHOUT(CorpusMissing("mod"));
  Loaded pack;
  for (const auto& entry : fs::directory_iterator(folder)) {
    pack.Add("music/" + entry.path().filename().string(), ReadBytes(entry.path().string()));
  }
  size_t largest = 0;
  std::string largestName;
  for (const PackFile& file : pack.Files) {
    if (!HasModuleExtension(file.Name)) continue;
    std::string reason;
    // libopenmpt's own test XM exercises effects without a sound.
    const bool silent = file.Name == "music/openmpt_test.xm";
    EXPECT_EQ(ModulePlays(file.Data, file.Size, reason), !silent) << file.Name << ": " << reason;
    if (silent) {
      EXPECT_EQ(reason, "a module that plays only silence");
    } else if (file.Size > largest) {
      largest = file.Size;
      largestName = file.Name;
    }
  }
  // A larger file that only looks like a module is refused and passed over.
  pack.Add("music/BROKEN.IT", std::vector<uint8_t>(largest + 1000, 0x55));
  std::vector<std::string> refused;
  int chosen = ChooseModule(pack.Files, "", refused);
  ASSERT_GE(chosen, 0);
  EXPECT_EQ(pack.Files[static_cast<size_t>(chosen)].Name, largestName);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].rfind("music/BROKEN.IT: ", 0), 0u) << refused[0];
  // Asked for by its name (its last part, any letter case), a smaller one is taken.
  refused.clear();
  chosen = ChooseModule(pack.Files, "tdz1.mod", refused);
  ASSERT_GE(chosen, 0);
  EXPECT_EQ(pack.Files[static_cast<size_t>(chosen)].Name, "music/TDZ1.MOD");
  // Asked for one that does not play: none, and why.
  refused.clear();
  EXPECT_EQ(ChooseModule(pack.Files, "music/broken.it", refused), -1);
  EXPECT_EQ(refused.size(), 1u);
  EXPECT_EQ(ChooseModule(pack.Files, "absent.xm", refused), -1);
}

TEST(ModuleChoice, ModuleWithSauceRecordBehindItPlays) {
  const std::string path = CorpusFolder("formats") + "/sx_XC-SLOW2.S3M";
  if (!fs::exists(path)) SKIP_WITHOUT(CorpusMissing("formats"));
  Loaded pack;
  pack.Add("XC-SLOW2.S3M", ReadBytes(path));
  pack.Add("FILE_ID.DIZ", std::vector<uint8_t>(400, 'a'));
  std::vector<std::string> refused;
  EXPECT_EQ(ChooseModule(pack.Files, "", refused), 0);
  EXPECT_TRUE(refused.empty());
}

TEST(ModuleChoice, RefusedModulesSayWhy) {
  const std::vector<uint8_t> cases[] = {
      {},
      std::vector<uint8_t>(2000, 0),
      std::vector<uint8_t>{'E', 'x', 't', 'e', 'n', 'd', 'e', 'd', ' ', 'M', 'o', 'd', 'u', 'l',
                           'e'},
  };
  for (const auto& bytes : cases) {
    std::string reason;
    EXPECT_FALSE(ModulePlays(bytes.data(), bytes.size(), reason)) << bytes.size();
    EXPECT_FALSE(reason.empty());
  }
}
