// lumivox-pack on a folder of mixed files: text art with and without SAUCE records, a file
// that has its own header, a line-feed-only text, a binary; a read-only source that stays as
// it was; name clashes, a missing source and an unwritable destination refused; and the
// collection it makes viewed end to end; and the archives' real art packed and every piece
// paged through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "tests/support/ArtScreens.h"
#include "tests/support/Corpus.h"
#include "tests/support/RunLumivox.h"

namespace fs = std::filesystem;

namespace {

struct PackResult {
  int ExitCode = -1;
  std::string Output;  // standard output and standard error
};

PackResult RunPack(const std::string& arguments) {
  std::string command = std::string(LUMIVOX_BUILD_DIR) + "/lumivox-pack " + arguments + " 2>&1";
  PackResult r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.Output.append(buffer, n);
  int status = pclose(p);
  r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Sauce(const std::string& title) {
  std::string r(128, '\0');
  r.replace(0, 7, "SAUCE00");
  std::string t = title.substr(0, 35);
  t.resize(35, ' ');
  r.replace(7, 35, t);
  r[94] = 1;
  r[95] = 1;
  return r;
}

std::string HeaderOf(const std::string& bytes) {
  return bytes.substr(0, bytes.find("\r\n"));
}

// A snapshot of a folder: every name with its bytes and mode.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    files[e.path().filename().string()] =
        ReadFileBytes(e.path().string()) +
        std::to_string(static_cast<int>(fs::status(e.path()).permissions()));
  }
  return files;
}

struct MixedFolder {
  TempDir Root;
  std::string Source = Root / "art";
  MixedFolder() {
    fs::create_directory(Source);
    WriteFileBytes(Source + "/PLAIN.ANS", "\x1b[1;33mhello\x1b[0m\r\nsecond line\r\n");
    WriteFileBytes(Source + "/titled.ans",
                   "\x1b[31mred\r\n\x1a" + Sauce("A \"quoted\" title, far too long for a menu"));
    WriteFileBytes(Source + "/bell.nfo", "text\r\n\x1a" + Sauce("Ring\x07ring"));
    WriteFileBytes(Source + "/unix notes.txt", "one\ntwo\nthree\n");
    WriteFileBytes(Source + "/OWN.ANS", "@@DESCRIPT \"Already described\"\r\nbody\r\n");
    std::string pcx(600, '\0');
    pcx[0] = 10;
    pcx[1] = 5;
    WriteFileBytes(Source + "/picture.pcx", pcx);
    WriteFileBytes(Source + "/Vok.VKM", "somebody else's module");
    fs::create_directory(Source + "/sub");
    WriteFileBytes(Source + "/sub/DEEP.ANS", "not packed\r\n");
    for (const auto& e : fs::directory_iterator(Source)) {
      if (e.is_regular_file()) chmod(e.path().c_str(), 0444);
    }
    chmod(Source.c_str(), 0555);
  }
  ~MixedFolder() { chmod(Source.c_str(), 0755); }
};

TEST(Pack, MakesAViewableCollectionAndLeavesTheSourceAsItWas) {
  MixedFolder folder;
  std::map<std::string, std::string> before = Snapshot(folder.Source);
  std::string dest = folder.Root / "collection";
  PackResult r = RunPack("'" + folder.Source + "' '" + dest + "'");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_EQ(Snapshot(folder.Source), before);
  EXPECT_NE(r.Output.find("picture.pcx"), std::string::npos) << r.Output;

  struct Expected {
    const char* Name;
    const char* Header;
  };
  const Expected expected[] = {
      {"PLAIN.ANS", "@@DESCRIPT \"PLAIN.ANS\""},
      {"titled.ans", "@@DESCRIPT \"A 'quoted' title, far too lo\""},
      {"bell.nfo", "@@DESCRIPT \"Ring ring\""},
      {"unix notes.txt", "@@DESCRIPT \"unix notes.txt\""},
      {"OWN.ANS", "@@DESCRIPT \"Already described\""},
  };
  for (const Expected& e : expected) {
    EXPECT_EQ(HeaderOf(ReadFileBytes(dest + "/" + e.Name)), e.Header) << e.Name;
  }
  EXPECT_EQ(ReadFileBytes(dest + "/unix notes.txt"),
            "@@DESCRIPT \"unix notes.txt\"\r\none\r\ntwo\r\nthree\r\n");
  std::string titled = ReadFileBytes(dest + "/titled.ans");
  EXPECT_EQ(titled.substr(titled.size() - 128, 7), "SAUCE00") << "the record is kept";
  EXPECT_EQ(ReadFileBytes(dest + "/OWN.ANS"), ReadFileBytes(folder.Source + "/OWN.ANS"));
  EXPECT_FALSE(fs::exists(dest + "/picture.pcx"));
  EXPECT_FALSE(fs::exists(dest + "/sub"));
  // The data files come from the demo collection, not from the source.
  for (const char* name : {"Vok.vkp", "Vok2.vkp", "Vok.VKM", "voksb10.drv", "VokSb16.drv"}) {
    EXPECT_EQ(ReadFileBytes(dest + "/" + name),
              ReadFileBytes(std::string(LUMIVOX_BUILD_DIR) + "/demo/" + name))
        << name;
  }

  // Viewed end to end: the menu lists the pieces by their descriptions in name order (bell.nfo,
  // OWN.ANS, PLAIN.ANS, ...), and the third opens.
  RunResult view = RunLumivox(dest, {"/silent"}, {{"LUMIVOX_KEYS", "Down,Down,Enter,Esc,Esc"}});
  ASSERT_EQ(view.ExitCode, 0) << view.Stdout << view.Stderr;
  std::vector<Dump> dumps = ReadDumps(dest);
  const Dump* menu = nullptr;
  for (const Dump& d : dumps) {
    if (d.Kind == "key" && !menu) menu = &d;
  }
  ASSERT_NE(menu, nullptr);
  std::string listed;
  for (int row = 8; row <= 21; ++row) listed += menu->Text(row, 12, 41) + "\n";
  for (const char* d : {"Already described", "PLAIN.ANS", "A 'quoted' title, far too lo",
                        "Ring ring", "unix notes.txt"}) {
    EXPECT_NE(listed.find(d), std::string::npos) << d << " not in\n" << listed;
  }
  bool opened = false;
  for (const Dump& d : dumps) {
    opened |= d.Text(8).find("PLAIN.ANS") != std::string::npos &&
              d.Text(9).find("hello") != std::string::npos;
  }
  EXPECT_TRUE(opened);
}

TEST(Pack, NeverOverwritesAndRefusesWhatItCannotDo) {
  MixedFolder folder;
  std::string dest = folder.Root / "collection";
  ASSERT_EQ(RunPack("'" + folder.Source + "' '" + dest + "'").ExitCode, 0);
  WriteFileBytes(dest + "/PLAIN.ANS", "changed by the user");
  std::map<std::string, std::string> packed = Snapshot(dest);

  struct Case {
    std::string Arguments;
    const char* Message;
  };
  WriteFileBytes(folder.Root / "a-file", "x");
  const Case cases[] = {
      {"'" + folder.Source + "' '" + dest + "'", "already exists"},
      {"'" + folder.Root.Path + "/missing' '" + folder.Root.Path + "/out'", "no such folder"},
      {"'" + folder.Source + "' '" + folder.Root.Path + "/a-file/out'", "cannot write into"},
      {"'" + folder.Source + "' '" + folder.Source + "/inside'", "never changed"},
      {"--demo '" + folder.Root.Path + "/nowhere' '" + folder.Source + "' '" + folder.Root.Path +
           "/o2'",
       "cannot find the demo collection"},
  };
  for (const Case& c : cases) {
    PackResult r = RunPack(c.Arguments);
    EXPECT_EQ(r.ExitCode, 1) << c.Arguments << "\n" << r.Output;
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << r.Output;
  }
  EXPECT_EQ(Snapshot(dest), packed) << "a clash writes nothing at all";
  EXPECT_FALSE(fs::exists(folder.Root / "out"));
  EXPECT_EQ(RunPack("only-one").ExitCode, 2);
}

// Real art as users have it (SAUCE records, odd sequences, long scrollers, LF-only lines):
// packed into a collection, and every piece opened and paged through end to end. However the
// art moves the cursor or colours the screen, the viewer's header and status bar stay as
// they are and the program ends normally.
TEST(Pack, ArchiveArtIsPackedAndEveryPieceViewed) {
  std::string source = CorpusFolder("ansi");
  if (!fs::is_directory(source)) GTEST_SKIP() << CorpusMissing("ansi");
  TempDir root;
  std::string dest = root / "collection";
  PackResult packed = RunPack("'" + source + "' '" + dest + "'");
  ASSERT_EQ(packed.ExitCode, 0) << packed.Output;
  int pieces = 0;
  for (const auto& e : fs::directory_iterator(dest)) {
    pieces += ReadFileBytes(e.path().string()).rfind("@@DESCRIPT \"", 0) == 0;
  }
  ASSERT_GT(pieces, 20) << packed.Output;

  std::string keys;
  for (int i = 0; i < pieces; ++i) keys += "Enter,End,PgUp,Up,Home,PgDn,Down,Esc,Down,";
  RunResult run = RunLumivox(dest, {"/silent"}, {{"LUMIVOX_KEYS", keys + "Esc"}});
  ASSERT_EQ(run.ExitCode, 0) << run.Stdout << run.Stderr;
  std::vector<Dump> viewer = KeyDumps(ReadDumps(dest), IsViewer);
  ASSERT_EQ(viewer.size(), static_cast<size_t>(pieces) * 7);
  std::set<std::string> titles;
  for (size_t i = 0; i < viewer.size(); ++i) {
    const Dump& d = viewer[i];
    SCOPED_TRACE("viewer key read " + std::to_string(i + 1) + ", piece titled " + d.Text(8));
    for (int row = 1; row <= 7; ++row) EXPECT_EQ(d.Rows[row - 1], viewer[0].Rows[row - 1]);
    EXPECT_EQ(d.Rows[24], viewer[0].Rows[24]);
    // The bar leaves column 80 alone, a blank that keeps the colour of the last clearing.
    EXPECT_EQ(d.Attributes[24].substr(0, 158), viewer[0].Attributes[24].substr(0, 158));
    titles.insert(d.Text(8));
  }
  EXPECT_EQ(titles.size(), static_cast<size_t>(pieces)) << "every piece opened once";
}

}  // namespace
