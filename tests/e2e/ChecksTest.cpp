// The start-up checks through the whole binary: the usage text, the machine table (every
// display code, the paths without the display combination service, each processor), and the
// required data files in their order.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "picturefile/PngReader.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/RunLumivox.h"

namespace {

// What the final screen shows of these lines: 80 columns a row, a longer line going on below.
std::string Screen(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    size_t at = 0;
    do {
      out += line.substr(at, 80) + "\n";
      at += 80;
    } while (at < line.size());
  }
  return out;
}

const char* const kMono =
    "You MUST have a color VGA monitor to run this.  Buy a real computer and try again";
const char* const kVga = "VGA graphics adapter detected";
const char* const kEga = "EGA?  This is 1995, bub.  This requires VGA!";
const char* const kCga = "CGA?  This is 1995, bub.  This requires VGA!";
const char* const kMcga = "MCGA graphics are NOT supported.  Go get a VGA and try again!";
const char* const k486 = "486 processor detected";
// A passing machine goes on to the file checks, which stop at the first missing picture.
const std::vector<std::string> kNoPicture = {"", "Vok.Vkp missing, Lumivox halted",
                                             "Unzip the distro file again and re-run Lumivox"};

std::vector<std::string> Then(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

struct MachineCase {
  const char* Machine;
  std::vector<std::string> Lines;
  int ExitCode;
};
void PrintTo(const MachineCase& c, std::ostream* os) {
  *os << c.Machine;
}

class MachineTest : public ::testing::TestWithParam<MachineCase> {};

TEST_P(MachineTest, ShowsItsLinesAndEnds) {
  TempDir dir;
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_MACHINE", GetParam().Machine}}, false);
  EXPECT_EQ(r.ExitCode, GetParam().ExitCode) << r.Stderr;
  EXPECT_EQ(r.Stdout, Screen(GetParam().Lines));
}

INSTANTIATE_TEST_SUITE_P(
    DisplayCodes, MachineTest,
    ::testing::Values(
        MachineCase{"display=dcc-00", {kEga}, 1}, MachineCase{"display=dcc-01", {kMono}, 1},
        MachineCase{"display=dcc-02", {kCga}, 1}, MachineCase{"display=dcc-03", {kMono}, 1},
        MachineCase{"display=dcc-04", {kEga}, 1}, MachineCase{"display=dcc-05", {kMono}, 1},
        MachineCase{"display=dcc-06", Then({kVga, k486}, kNoPicture), 0},
        MachineCase{"display=dcc-07", {kMono}, 1},
        MachineCase{"display=dcc-08", Then({kVga, k486}, kNoPicture), 0},
        MachineCase{"display=dcc-09", {kMono}, 1}, MachineCase{"display=dcc-0a", {kMcga}, 1},
        MachineCase{"display=dcc-0B", {kMono}, 1}, MachineCase{"display=dcc-0C", {kMcga}, 1},
        MachineCase{"display=dcc-FF", {kMono}, 1}));

INSTANTIATE_TEST_SUITE_P(
    Machines, MachineTest,
    ::testing::Values(MachineCase{"display=vga", Then({kVga, k486}, kNoPicture), 0},
                      MachineCase{"display=vga-mono", {kMono}, 1},
                      MachineCase{"display=mcga", {kMcga}, 1},
                      MachineCase{"display=ega", {kEga}, 1},
                      MachineCase{"display=ega-mono", {kMono}, 1},
                      MachineCase{"display=cga", {kCga}, 1}, MachineCase{"display=mda", {kMono}, 1},
                      MachineCase{"display=hercules", {kMono}, 1},
                      // The adapter is refused before the processor is looked at.
                      MachineCase{"display=ega,cpu=8086", {kEga}, 1}));

INSTANTIATE_TEST_SUITE_P(
    Processors, MachineTest,
    ::testing::Values(
        MachineCase{
            "cpu=v20", {kVga, "NEC V20 processor detected", "80286 or higher is required!!"}, 1},
        MachineCase{
            "cpu=8086", {kVga, "8088/8086 processor detected", "286 or higher is required!!"}, 1},
        MachineCase{"cpu=186", {kVga, "186 processor detected", "286 or higher is required!!"}, 1},
        MachineCase{
            "cpu=286",
            Then({kVga, "286 processor detected", "(performance guaranteed to suck)"}, kNoPicture),
            0},
        MachineCase{"cpu=386", Then({kVga, "386 processor detected"}, kNoPicture), 0},
        MachineCase{"cpu=486", Then({kVga, k486}, kNoPicture), 0}));

// The screen was cleared before the checks: their lines stand at the top in attribute 07h.
TEST(Checks, PassingLinesStandAtTheTopInTheNormalAttribute) {
  TempDir dir;
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_MACHINE", "cpu=286"}});
  ASSERT_EQ(r.ExitCode, 0);
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  ASSERT_FALSE(dumps.empty());
  const Dump& final = dumps.back();
  EXPECT_EQ(final.Text(1, 1, 29), kVga);
  EXPECT_EQ(final.Text(3, 1, 32), "(performance guaranteed to suck)");
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(final.Attr(1, row), 0x07) << row;
}

// A colour machine that passes, with the data files, goes on to the opening picture.
TEST(Checks, PassingMachineWithItsFilesGoesOn) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_MACHINE", "cpu=286"}, {"LUMIVOX_KEYS", "Esc"}});
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  EXPECT_NE(r.Stdout.find("Lumivox v1.o3  Coded by Mr. Dovan"), std::string::npos) << r.Stdout;
}

const std::string kUsage =
    "Lumivox 1.o3\nParamaters:\n/silent       Run Lumivox silently(no music)\n";

TEST(Usage, QuestionMarkOrSlashQuestionMarkShowsTheUsageOnly) {
  for (const char* p : {"?", "/?", "--help", "-h"}) {
    TempDir dir;
    // The machine is not examined: even an EGA gets the usage text.
    RunResult r = RunLumivox(dir.Path, {p, "more"}, {{"LUMIVOX_MACHINE", "display=ega"}});
    EXPECT_EQ(r.ExitCode, 0) << p;
    EXPECT_EQ(r.Stdout, kUsage) << p;
    std::vector<Dump> dumps = ReadDumps(dir.Path);
    ASSERT_EQ(dumps.size(), 1u) << p;
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(dumps[0].Attr(1, row), 0x07) << p;
  }
}

// The usage text needs no window: with a display named it still appears on standard output,
// and neither the window's module nor SDL is loaded for it (the loader's own report, LD_DEBUG,
// names every library it loads).
TEST(Usage, NeedsNoDisplay) {
  TempDir dir;
  RunResult r = RunLumivox(dir.Path, {"/?"},
                           {{"LUMIVOX_HOST", ""},
                            {"DISPLAY", ":9791"},
                            {"SDL_VIDEODRIVER", "x11"},
                            {"LD_DEBUG", "files"}});
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  EXPECT_EQ(r.Stdout, kUsage);
  EXPECT_NE(r.Stderr.find("libc.so"), std::string::npos) << "no report of the loaded libraries";
  EXPECT_EQ(r.Stderr.find("lumivox-sdl"), std::string::npos);
  EXPECT_EQ(r.Stderr.find("libSDL2"), std::string::npos);
}

TEST(Usage, OtherParametersStartTheProgram) {
  for (std::vector<std::string> args : {std::vector<std::string>{"/?x"},
                                        {"x?"},
                                        {"/"},
                                        {"x", "?"},
                                        {"/silent"},
                                        {"/SILENT"},
                                        {"-H"},
                                        {"--HELP"},
                                        {"-help"},
                                        {"--help2"}}) {
    TempDir dir;
    RunResult r = RunLumivox(dir.Path, args, {}, false);
    EXPECT_EQ(r.ExitCode, 0) << args[0];
    EXPECT_EQ(r.Stdout, Screen(Then({kVga, k486}, kNoPicture))) << args[0];
  }
}

struct MissingCase {
  int Missing;  // index in the table of required files
  std::vector<std::string> Lines;
};
void PrintTo(const MissingCase& c, std::ostream* os) {
  *os << "file " << c.Missing;
}

const char* const kRequired[] = {"Vok.vkp", "Vok2.vkp", "Vok.VKM", "Voksb10.drv"};

class MissingFileTest : public ::testing::TestWithParam<MissingCase> {
 protected:
  // Writes every required file except the missing one; gives the missing file's name.
  std::string WriteAllBut(const TempDir& dir) {
    for (int i = 0; i < 4; ++i) {
      if (i != GetParam().Missing) WriteFileBytes(dir / kRequired[i], "stand-in");
    }
    return kRequired[GetParam().Missing];
  }
  void ExpectReported(const RunResult& r) {
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
    EXPECT_EQ(r.Stdout, Screen(Then({kVga, k486, ""}, GetParam().Lines)));
  }
};

TEST_P(MissingFileTest, AbsentFileIsReported) {
  TempDir dir;
  WriteAllBut(dir);
  ExpectReported(RunLumivox(dir.Path, {}, {}, false));
}

// Present but unreadable counts as missing; run as an unprivileged user, as root reads anything.
TEST_P(MissingFileTest, UnreadableFileCountsAsMissing) {
  if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0) SKIP_WITHOUT("no setpriv");
  TempDir dir;
  std::string name = WriteAllBut(dir);
  WriteFileBytes(dir / name, "stand-in");
  chmod((dir / name).c_str(), 0);
  ExpectReported(RunLumivox(dir.Path, {}, {{"LUMIVOX_RUN_AS_NOBODY", "1"}}, false));
}

TEST_P(MissingFileTest, DirectoryOfThatNameCountsAsMissing) {
  TempDir dir;
  std::string name = WriteAllBut(dir);
  mkdir((dir / name).c_str(), 0755);
  ExpectReported(RunLumivox(dir.Path, {}, {}, false));
}

INSTANTIATE_TEST_SUITE_P(
    RequiredFiles, MissingFileTest,
    ::testing::Values(MissingCase{0,
                                  {"Vok.Vkp missing, Lumivox halted",
                                   "Unzip the distro file again and re-run Lumivox"}},
                      MissingCase{1,
                                  {"Vok2.Vkp missing, Lumivox halted",
                                   "Unzip the distro file again and re-run Lumivox"}},
                      MissingCase{2,
                                  {"Vok.Vkm missing, Lumivox halted",
                                   "Unzip the distro file again and re-run Lumivox"}},
                      MissingCase{3,
                                  {"Soundblaster driver (voksb10.drv) missing", "Lumivox halted",
                                   "Unzip the distro files and re-run Lumivox"}}));

TEST(RequiredFiles, OnlyTheFirstMissingFileIsReported) {
  TempDir dir;
  WriteFileBytes(dir / "Vok.VKM", "stand-in");
  WriteFileBytes(dir / "Voksb10.drv", "stand-in");
  RunResult r = RunLumivox(dir.Path, {}, {}, false);
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Stdout, Screen(Then({kVga, k486}, kNoPicture)));
}

TEST(RequiredFiles, NamesMatchWithoutRegardToLetterCase) {
  TempDir dir;
  for (const char* name : {"VOK.VKP", "vok2.VKP", "vok.vkm", "VOKSB10.DRV"}) {
    WriteFileBytes(dir / name, "stand-in");
  }
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}}, false);
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Stdout.find("missing"), std::string::npos) << r.Stdout;
}

// The refusal on a monochrome display is drawn in mode 7's greys (normal 2Ah as AAh), never in
// the colour modes' blue.
TEST(MonochromeRefusal, ShowsInTheMonochromeGreys) {
  for (const char* machine :
       {"display=vga-mono", "display=ega-mono", "display=mda", "display=hercules"}) {
    SCOPED_TRACE(machine);
    TempDir dir;
    RunResult r =
        RunLumivox(dir.Path, {}, {{"LUMIVOX_MACHINE", machine}, {"LUMIVOX_DUMP_PNG", "1"}});
    EXPECT_EQ(r.ExitCode, 1) << r.Stderr;
    PngPicture png;
    ASSERT_TRUE(ReadPngFile(dir / "dumps/final.png", png));
    long lit = 0;
    for (uint32_t p : png.Pixels) {
      ASSERT_TRUE(p == 0 || p == 0xAAAAAA) << std::hex << p;
      lit += p != 0;
    }
    EXPECT_GT(lit, 1000);
  }
}

}  // namespace
