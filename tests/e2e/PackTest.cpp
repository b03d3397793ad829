// lumivox-pack on a folder of mixed files: text art with and without SAUCE records, a file
// that has its own header, a line-feed-only text, a binary, a subfolder, art named like a data
// file; a read-only source that stays as it was; name clashes, a missing source and an
// unwritable destination refused; and the collection it makes viewed end to end; bad input
// (links out of the source, control bytes in names, damaged art, a full disk half-way); and the
// archives' real art packed and every piece paged through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <cstring>
#include "picturefile/PcxEncoder.h"
#include "tests/support/ArtScreens.h"
#include "tests/support/Corpus.h"
#include "tests/support/PackFixtures.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/RunLumivox.h"

namespace fs = std::filesystem;

namespace {

using PackResult = CommandResult;

PackResult RunPack(const std::string& arguments) {
  return RunCommand(std::string(LUMIVOX_BUILD_DIR) + "/lumivox-pack " + arguments);
}

std::string Sauce(const std::string& title) {
  return SauceRecord(title);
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
    WriteFileBytes(Source + "/sub/DEEP.ANS", "from a subfolder\r\n");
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
  EXPECT_NE(r.Output.find("written as Vok-art.VKM"), std::string::npos) << r.Output;

  struct Expected {
    const char* Name;
    const char* Header;
  };
  const Expected expected[] = {
      {"PLAIN.ANS", "@@DESCRIPT \"PLAIN\""},
      {"titled.ans", "@@DESCRIPT \"A 'quoted' title, far too lo\""},
      {"bell.nfo", "@@DESCRIPT \"Ring ring\""},
      {"unix notes.txt", "@@DESCRIPT \"unix notes\""},
      {"OWN.ANS", "@@DESCRIPT \"Already described\""},
      {"DEEP.ANS", "@@DESCRIPT \"DEEP\""},
      {"Vok-art.VKM", "@@DESCRIPT \"Vok\""},
  };
  for (const Expected& e : expected) {
    EXPECT_EQ(HeaderOf(ReadFileBytes(dest + "/" + e.Name)), e.Header) << e.Name;
  }
  // Lines the viewer reads (CR LF), the first setting its colours in full.
  EXPECT_EQ(ReadFileBytes(dest + "/unix notes.txt")
                .rfind("@@DESCRIPT \"unix notes\"\r\n\x1b[0mone\r\ntwo\r\nthree\r\n", 0),
            0u);
  std::string titled = ReadFileBytes(dest + "/titled.ans");
  EXPECT_EQ(titled.find("SAUCE"), std::string::npos) << "the record is never shown";
  EXPECT_EQ(ReadFileBytes(dest + "/OWN.ANS"), ReadFileBytes(folder.Source + "/OWN.ANS"));
  EXPECT_FALSE(fs::exists(dest + "/picture.pcx"));
  EXPECT_FALSE(fs::exists(dest + "/sub"));
  EXPECT_EQ(ReadFileBytes(dest + "/Vok.VKM"),
            ReadFileBytes(std::string(LUMIVOX_BUILD_DIR) + "/demo/Vok.VKM"));
  // The data files come from the demo collection, not from the source.
  for (const char* name : {"Vok.vkp", "Vok2.vkp", "Vok.VKM", "voksb10.drv", "VokSb16.drv"}) {
    EXPECT_EQ(ReadFileBytes(dest + "/" + name),
              ReadFileBytes(std::string(LUMIVOX_BUILD_DIR) + "/demo/" + name))
        << name;
  }

  // Viewed end to end: the menu lists the pieces by their descriptions in name order (bell.nfo,
  // DEEP.ANS, OWN.ANS, PLAIN.ANS, ...), and the fourth opens.
  RunResult view =
      RunLumivox(dest, {"/silent"}, {{"LUMIVOX_KEYS", "Down,Down,Down,Enter,Esc,Esc"}});
  ASSERT_EQ(view.ExitCode, 0) << view.Stdout << view.Stderr;
  std::vector<Dump> dumps = ReadDumps(dest);
  const Dump* menu = nullptr;
  for (const Dump& d : dumps) {
    if (d.Kind == "key" && !menu) menu = &d;
  }
  ASSERT_NE(menu, nullptr);
  std::string listed;
  for (int row = 8; row <= 21; ++row) listed += menu->Text(row, 12, 41) + "\n";
  for (const char* d :
       {"Already described", "PLAIN", "A 'quoted' title, far too lo", "Ring ring", "unix notes"}) {
    EXPECT_NE(listed.find(d), std::string::npos) << d << " not in\n" << listed;
  }
  bool opened = false;
  for (const Dump& d : dumps) {
    opened |= d.Text(8).find("PLAIN") != std::string::npos &&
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

// What the user's folder may hold against the packer: links out of the source (their targets
// never copied, each listed), names with terminal controls (escaped in the listing, made safe in
// the collection), art named like the data files (renamed), damaged or absurd art (a line in the
// listing each, never a crash or a hang), and a destination that exists already (added to,
// nothing in it touched).
TEST(Pack, BadInputIsListedAndNothingOutsideTheSourceIsRead) {
  TempDir root;
  std::string source = root / "art", dest = root / "existing";
  fs::create_directories(source + "/sub");
  WriteFileBytes(source + "/sub/real.ans", "\x1b[1;35minside\r\n");
  fs::create_symlink("/etc/passwd", source + "/passwd.ans");
  fs::create_symlink("/proc/self/maps", source + "/maps.nfo");
  fs::create_symlink("/etc", source + "/etc");
  fs::create_symlink("sub/real.ans", source + "/inside.ans");
  const std::string evil = "evil\x1b]52;c;SGVsbG8=\x07\x1b[2J.ans";
  WriteFileBytes(source + "/" + evil, "osc\r\n");
  WriteFileBytes(source + "/VOK.VKM", "art, not music\r\n");
  WriteFileBytes(source + "/vok2.VKP", "art, not a picture\r\n");
  WriteFileBytes(source + "/truncated.ans", "\x1b[1;3");
  std::string absurd = "text\r\n\x1a" + Sauce("Absurd");
  absurd[absurd.size() - 128 + 104] = static_cast<char>(255);  // comment lines
  absurd[absurd.size() - 128 + 96] = static_cast<char>(0xFF);  // width 65535
  absurd[absurd.size() - 128 + 97] = static_cast<char>(0xFF);
  WriteFileBytes(source + "/absurd.ans", absurd);
  std::string zero = "zero width\r\n\x1a" + Sauce("Zero");
  zero[zero.size() - 128 + 96] = 0;
  WriteFileBytes(source + "/zero.ans", zero);
  WriteFileBytes(source + "/long.asc", std::string(256u << 10, 'x'));
  std::string binary =
      "\x7f"
      "ELF\x02\x01\x01" +
      std::string(4000, '\0');
  WriteFileBytes(source + "/program.exe", binary);
  fs::create_directory(dest);
  WriteFileBytes(dest + "/mine.txt", "the user's own");

  PackResult r = RunPack("'" + source + "' '" + dest + "'");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_EQ(r.Output.find_first_of("\x1b\x07"), std::string::npos) << "no control byte printed";
  EXPECT_NE(r.Output.find("evil\\033]52;c;SGVsbG8=\\a\\033[2J.ans"), std::string::npos) << r.Output;
  for (const char* link : {"passwd.ans", "maps.nfo", "etc "}) {
    size_t at = r.Output.find(link);
    ASSERT_NE(at, std::string::npos) << link << "\n" << r.Output;
    EXPECT_NE(r.Output.find("a link out of the source", at), std::string::npos) << r.Output;
  }
  for (const char* name : {"program.exe"}) {
    size_t at = r.Output.find(name);
    ASSERT_NE(at, std::string::npos) << r.Output;
    EXPECT_EQ(r.Output.compare(r.Output.find_first_not_of(' ', at + strlen(name)), 9, "left out:"),
              0)
        << r.Output;
  }
  std::string everything;
  for (const auto& e : fs::directory_iterator(dest)) {
    std::string name = e.path().filename().string();
    for (char c : name) EXPECT_GE(static_cast<unsigned char>(c), 32) << name;
    everything += ReadFileBytes(e.path().string());
  }
  EXPECT_EQ(everything.find("root:"), std::string::npos) << "/etc/passwd was copied";
  EXPECT_EQ(everything.find("[stack]"), std::string::npos) << "/proc/self/maps was copied";
  EXPECT_TRUE(fs::exists(dest + "/inside.ans")) << "a link within the source is followed";
  EXPECT_TRUE(fs::exists(dest + "/evil_]52;c;SGVsbG8=__[2J.ans"));
  EXPECT_EQ(ReadFileBytes(dest + "/mine.txt"), "the user's own");
  // Art named like the data files keeps its art under another name; the data files are the
  // demo's.
  EXPECT_NE(ReadFileBytes(dest + "/VOK-art.VKM").find("art, not music"), std::string::npos);
  EXPECT_NE(ReadFileBytes(dest + "/vok2-art.VKP").find("art, not a picture"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(dest + "/Vok.VKM"),
            ReadFileBytes(std::string(LUMIVOX_BUILD_DIR) + "/demo/Vok.VKM"));
  for (const char* renamed : {"VOK-art.VKM", "vok2-art.VKP"}) {
    EXPECT_NE(r.Output.find(std::string("written as ") + renamed), std::string::npos) << r.Output;
  }
  // Nothing beside the destination is left over from the build.
  for (const auto& e : fs::directory_iterator(root.Path)) {
    EXPECT_EQ(e.path().filename().string().find(".lumivox-pack"), std::string::npos);
  }
  // The collection opens and every piece pages through to its end.
  RunResult view = RunLumivox(dest, {"/silent"},
                              {{"LUMIVOX_KEYS", Repeat("Enter,End,PgDn,Esc,Down,", 14) + "Esc"}});
  EXPECT_EQ(view.ExitCode, 0) << view.Stdout;
}

// Subfolders are walked, their path put in front of names and titles only where two clash; a
// single file is a source too.
TEST(Pack, SubfoldersAndASingleFile) {
  TempDir root;
  std::string source = root / "art";
  fs::create_directories(source + "/winter");
  fs::create_directories(source + "/summer");
  WriteFileBytes(source + "/winter/SCENE.ANS", "snow\r\n");
  WriteFileBytes(source + "/summer/SCENE.ANS", "sun\r\n");
  WriteFileBytes(source + "/summer/BEACH.ANS", "sand\r\n\x1a" + Sauce("Beach \x84t\x82"));
  PackResult r = RunPack("'" + source + "' '" + root.Path + "/c'");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_EQ(HeaderOf(ReadFileBytes(root / "c/winter_SCENE.ANS")), "@@DESCRIPT \"winter/SCENE\"");
  EXPECT_EQ(HeaderOf(ReadFileBytes(root / "c/summer_SCENE.ANS")), "@@DESCRIPT \"summer/SCENE\"");
  EXPECT_EQ(HeaderOf(ReadFileBytes(root / "c/BEACH.ANS")), "@@DESCRIPT \"Beach \x84t\x82\"");
  // The listing shows the code page 437 title in the terminal's encoding.
  PackResult listed = RunPack("'" + source + "/summer/BEACH.ANS' '" + root.Path + "/one'");
  ASSERT_EQ(listed.ExitCode, 0) << listed.Output;
  EXPECT_TRUE(fs::exists(root / "one/BEACH.ANS"));
  EXPECT_FALSE(fs::exists(root / "one/SCENE.ANS")) << "only the file named";
  std::string command = "LC_ALL=C.UTF-8 " + std::string(LUMIVOX_BUILD_DIR) + "/lumivox-pack '" +
                        source + "/summer/BEACH.ANS' '" + root.Path + "/two' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  EXPECT_NE(out.find("\"Beach \u00e4t\u00e9\""), std::string::npos) << out;
}

// A failure half-way (here a file size limit, as a full disk would) leaves nothing behind:
// neither the destination nor the folder it was built in.
TEST(Pack, AFailureHalfWayWritesNothing) {
  TempDir root;
  std::string source = root / "art", dest = root / "collection";
  fs::create_directory(source);
  for (int i = 0; i < 5; ++i) {
    WriteFileBytes(source + "/piece" + std::to_string(i) + ".ans",
                   std::string(30000, static_cast<char>('a' + i)));
  }
  std::string command = "trap '' XFSZ; ulimit -f 40; exec '" + std::string(LUMIVOX_BUILD_DIR) +
                        "/lumivox-pack' '" + source + "' '" + dest + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
  int status = pclose(p);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << output;
  EXPECT_NE(output.find("nothing written"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dest));
  for (const auto& e : fs::directory_iterator(root.Path)) {
    EXPECT_EQ(e.path().filename().string().find(".lumivox-pack"), std::string::npos);
  }
}

// Real art as users have it (SAUCE records, odd sequences, long scrollers, LF-only lines):
// packed into a collection, and every piece opened and paged through end to end. However the
// art moves the cursor or colours the screen, the viewer's header and status bar stay as
// they are and the program ends normally.
TEST(Pack, ArchiveArtIsPackedAndEveryPieceViewed) {
  std::string source = CorpusFolder("ansi");
  if (!fs::is_directory(source)) SKIP_WITHOUT(CorpusMissing("ansi"));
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

// What the art engine and the pack tell apart by kind: RIPscrip left out as vector graphics,
// text that steps back with backspaces packed as art, an ILBM listed as the picture it is with
// why it is not converted, and a picture found by its bytes under a name that is no picture's.
TEST(Pack, FilesAreListedByTheirKind) {
  TempDir root;
  const std::string source = root / "art", dest = root / "collection";
  fs::create_directories(source);
  WriteFileBytes(source + "/MENU.ANS", "!|1K|*|W00|c0F|L00000Z0Z|#|#|#\r\n");
  std::string boxes;
  for (int row = 0; row < 20; ++row) boxes += "\xC9\xCD\xCD\xCD\xBB\x08\x08\x08\xCB\r\n";
  WriteFileBytes(source + "/BOXES.ANS", boxes);
  WriteFileBytes(source + "/LOGO.LBM",
                 std::string("FORM\0\0\0\x40ILBMBMHD", 16) + std::string(60, '\0'));
  WriteFileBytes(source + "/TITLE.DAT", EncodePcx(BlankPcx(32, 20, 8, 1)));

  PackResult r = RunPack("'" + source + "' '" + dest + "'");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  auto line = [&](const std::string& name) {
    const size_t at = r.Output.find("  " + name + " ");
    if (at == std::string::npos) return std::string();
    const size_t text = r.Output.find_first_not_of(' ', at + 2 + name.size());
    return r.Output.substr(text, r.Output.find('\n', text) - text);
  };
  EXPECT_EQ(line("MENU.ANS"), "left out: RIPscrip vector graphics, not shown") << r.Output;
  EXPECT_EQ(line("LOGO.LBM"),
            "left out: an ILBM picture, which is not converted (only GIF, PNG, JPEG and PCX "
            "pictures are)")
      << r.Output;
  EXPECT_EQ(line("TITLE.DAT"), "the opening picture (Vok.vkp)") << r.Output;
  EXPECT_EQ(line("BOXES.ANS").rfind("left out", 0), std::string::npos) << r.Output;
  EXPECT_TRUE(fs::exists(dest + "/BOXES.ANS")) << r.Output;
  EXPECT_FALSE(fs::exists(dest + "/MENU.ANS")) << r.Output;
}

}  // namespace
