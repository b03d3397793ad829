// The art viewer end to end: scrolling files of several lengths, what the loading keeps and
// drops, the title, rule and status bar, files that leave colours or sequences open, the heap
// and the line store's limits, and files that go away after the scan.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include "tests/support/ArtScreens.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/RunLumivox.h"

namespace {

// One described file with body; keys after Enter (Esc twice is added: back to the menu, and
// the end).
struct ViewRun {
  RunResult Result;
  std::vector<Dump> Dumps;
  std::vector<Dump> Viewer;  // the viewer's key reads
};

ViewRun View(const std::string& body, const std::string& keys, const std::string& title = "Art",
             const std::string& name = "ART.ANS") {
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / name, DescribedFile(title, body));
  ViewRun run;
  std::string all = "Enter," + keys + (keys.empty() ? "" : ",") + "Esc,Esc";
  run.Result = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", all}});
  run.Dumps = ReadDumps(dir.Path);
  run.Viewer = KeyDumps(run.Dumps, IsViewer);
  return run;
}

struct ScrollCase {
  const char* Name;
  int Lines;
  std::string Keys;
  std::vector<std::pair<int, int>> Shown;  // (first, last) line at each key read; 0 for none
};

// Test names and failure messages show the case's name.
void PrintTo(const ScrollCase& c, std::ostream* out) {
  *out << c.Name;
}

class ViewerScrolling : public testing::TestWithParam<ScrollCase> {};

TEST_P(ViewerScrolling, EachKeyShowsTheExpectedLines) {
  const ScrollCase& c = GetParam();
  ViewRun run = View(NumberedLines(c.Lines), c.Keys);
  ASSERT_EQ(run.Result.ExitCode, 0) << run.Result.Stdout << run.Result.Stderr;
  ASSERT_EQ(run.Viewer.size(), c.Shown.size());
  for (size_t i = 0; i < run.Viewer.size(); ++i) {
    SCOPED_TRACE("key read " + std::to_string(i + 1));
    ViewerView v = ReadViewer(run.Viewer[i]);
    EXPECT_EQ(v.First, c.Shown[i].first);
    EXPECT_EQ(v.Last, c.Shown[i].second);
    EXPECT_TRUE(v.Consecutive);
    // The lines stand from row 9 down.
    if (v.Rows > 0) {
      EXPECT_EQ(NumberAfter(run.Viewer[i].Text(9), "line"), v.First);
    }
  }
}

std::vector<std::pair<int, int>> Same(int count, std::pair<int, int> shown) {
  return std::vector<std::pair<int, int>>(static_cast<size_t>(count), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ViewerScrolling,
    testing::Values(
        ScrollCase{"HeaderOnly", 0, "Up,Down,PgUp,PgDn", Same(5, {0, 0})},
        ScrollCase{"Five", 5, "PgUp,Down,PgDn,Up", Same(5, {1, 5})},
        ScrollCase{"Fifteen", 15, "Down,PgDn,PgUp,Up", Same(5, {1, 15})},
        ScrollCase{"Sixteen", 16, "Down,PgDn,Up", Same(4, {1, 16})},
        ScrollCase{"Forty",
                   40,
                   "PgDn,PgDn,PgDn,PgUp,Up",
                   {{1, 16}, {16, 31}, {25, 40}, {25, 40}, {10, 25}, {9, 24}}},
        // Page Up with the first line shown between 2 and 15 goes to the first page.
        ScrollCase{"PageUpNearTheTop",
                   40,
                   "Down,Down,Down,Down,Down,PgUp,PgUp",
                   {{1, 16}, {2, 17}, {3, 18}, {4, 19}, {5, 20}, {6, 21}, {1, 16}, {1, 16}}},
        ScrollCase{
            "Capitals", 40, "P,Q,I,H,p", {{1, 16}, {2, 17}, {17, 32}, {2, 17}, {1, 16}, {1, 16}}}),
    [](const testing::TestParamInfo<ScrollCase>& param) { return std::string(param.param.Name); });

TEST(Viewer, ScreenHasTheHeaderTheCentredTitleAndTheStatusBar) {
  ViewRun run = View(NumberedLines(3), "", "Twenty characters!!!");
  ASSERT_EQ(run.Result.ExitCode, 0) << run.Result.Stdout;
  ASSERT_EQ(run.Viewer.size(), 1u);
  const Dump& d = run.Viewer[0];
  EXPECT_NE(d.Text(2), std::string(80, ' '));  // the header art
  EXPECT_EQ(d.Text(8, 30, 49), "Twenty characters!!!");
  EXPECT_EQ(d.Attr(30, 8), 0x0F);
  EXPECT_EQ(d.Text(8, 1, 29), Glyphs(std::string(29, '\xC4')));
  EXPECT_EQ(d.Text(8, 50, 80), Glyphs(std::string(29, '\xC4')) + "  ");
  EXPECT_EQ(d.Attr(1, 8), 0x08);
  EXPECT_EQ(d.Text(25),
            Glyphs(std::string(10, '\xC4') + "Lumivox v1.o3 Up/Dn/PgUp/PgDn - Scroll" +
                   std::string(6, '\xC4') + "Esc-Exit" + std::string(17, '\xC4') + " "));
  const int colours[][2] = {{1, 8},   {11, 15}, {41, 8},  {43, 15}, {49, 8},
                            {55, 15}, {58, 8},  {59, 15}, {63, 8}};
  for (const auto& [column, colour] : colours) EXPECT_EQ(d.Attr(column, 25), colour) << column;
  // Text before any colour sequence of the file is white on black.
  EXPECT_EQ(d.Text(9, 1, 7), "line 01");
  EXPECT_EQ(d.Attr(1, 9), 0x0F);
  EXPECT_FALSE(d.CursorShown);
}

TEST(Viewer, TitlesOfNoCharactersAndOfEightyOrMore) {
  ViewRun empty = View(NumberedLines(1), "", "");
  ASSERT_EQ(empty.Result.ExitCode, 0);
  ASSERT_EQ(empty.Viewer.size(), 1u);
  EXPECT_EQ(empty.Viewer[0].Text(8), Glyphs(std::string(78, '\xC4')) + "  ");

  // Too long to centre: the title follows the rule from column 79 and runs into row 9, where
  // the first clearing of the window blanks it.
  std::string title;
  for (int i = 0; i < 9; ++i) title += "0123456789";
  ViewRun run = View(NumberedLines(1), "", title);
  ASSERT_EQ(run.Result.ExitCode, 0);
  const Dump* fade = nullptr;
  for (const Dump& d : run.Dumps) {
    if (d.Kind == "fadein" && IsViewer(d)) fade = &d;
  }
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->Text(8, 79, 80), "01");
  EXPECT_EQ(fade->Text(9, 1, 80), title.substr(2, 80));
  EXPECT_EQ(fade->Text(10, 1, 8), title.substr(82));
  ASSERT_EQ(run.Viewer.size(), 1u);
  EXPECT_EQ(run.Viewer[0].Text(8, 79, 80), "01");
  EXPECT_EQ(run.Viewer[0].Text(9), "line 01" + std::string(73, ' '));
  EXPECT_EQ(run.Viewer[0].Text(10), std::string(80, ' '));
}

TEST(Viewer, LoadingFollowsTheTextFileRules) {
  // A line feed inside a line is an ordinary character: through the interpreter it moves down
  // one row in the same column.
  ViewRun lf = View("ab\ncd\r\nnext\r\n", "");
  ASSERT_EQ(lf.Viewer.size(), 1u);
  EXPECT_EQ(lf.Viewer[0].Text(9, 1, 4), "ab  ");
  EXPECT_EQ(lf.Viewer[0].Text(10, 1, 4), "  cd");
  EXPECT_EQ(lf.Viewer[0].Text(11, 1, 4), "next");

  // Nothing after a Ctrl-Z is read.
  ViewRun eof = View("one\r\ntwo\r\n\x1aSAUCE00 trailing record\r\nmore\r\n", "");
  ASSERT_EQ(eof.Viewer.size(), 1u);
  EXPECT_EQ(eof.Viewer[0].Text(10, 1, 3), "two");
  for (int row = 11; row <= 24; ++row) EXPECT_EQ(eof.Viewer[0].Text(row), std::string(80, ' '));

  // A line of 300 characters keeps its first 255: three full rows and 15 characters.
  std::string longLine;
  for (int i = 0; i < 300; ++i) longLine += static_cast<char>('a' + i % 26);
  ViewRun wide = View(longLine + "\r\nafter\r\n", "");
  ASSERT_EQ(wide.Viewer.size(), 1u);
  const Dump& w = wide.Viewer[0];
  EXPECT_EQ(w.Text(9) + w.Text(10) + w.Text(11) + w.Text(12, 1, 15), longLine.substr(0, 255));
  EXPECT_EQ(w.Text(12, 16, 80), std::string(65, ' '));
  EXPECT_EQ(w.Text(13, 1, 5), "after");

  // Line feeds without carriage returns: the header's skip takes the whole file.
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / "UNIX.ANS", "@@DESCRIPT \"unix\"\nline 01\nline 02\n");
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Enter,Esc,Esc"}});
  ASSERT_EQ(r.ExitCode, 0);
  std::vector<Dump> viewer = KeyDumps(ReadDumps(dir.Path), IsViewer);
  ASSERT_EQ(viewer.size(), 1u);
  for (int row = 9; row <= 24; ++row) EXPECT_EQ(viewer[0].Text(row), std::string(80, ' '));
}

// The last line leaves a blue background switched on: a key that moves nothing does not redraw,
// a redraw clears the window in that colour, and the menu afterwards is black again.
TEST(Viewer, BackgroundLeftOnFillsTheNextClearingOnlyAndNotTheMenu) {
  ViewRun run = View(NumberedLines(4) + "line 05\x1b[44m\r\n", "Down,PgUp");
  ASSERT_EQ(run.Result.ExitCode, 0) << run.Result.Stdout;
  ASSERT_EQ(run.Viewer.size(), 3u);
  EXPECT_EQ(run.Viewer[0].Attr(1, 20) & 0x70, 0x00);
  EXPECT_EQ(run.Viewer[1].Attr(1, 20) & 0x70, 0x00);  // Down: nothing to move, no redraw
  EXPECT_EQ(run.Viewer[2].Attr(1, 20) & 0x70, 0x10);  // Page Up: bottom 5 -> 16, redrawn
  EXPECT_EQ(run.Viewer[2].Attr(1, 9), 0x1F);          // the colour stays for the first line too
  EXPECT_EQ(ReadViewer(run.Viewer[2]).Last, 5);
  std::vector<Dump> menus = KeyDumps(run.Dumps, IsMenu);
  ASSERT_EQ(menus.size(), 2u);
  for (int row = 8; row <= 21; ++row) {
    for (int col = 12; col <= 41; ++col) ASSERT_EQ(menus[1].Attr(col, row) & 0x70, 0);
  }
  EXPECT_EQ(ReadMenu(menus[1]).Selected, 0);  // "Art" is no numbered entry
  EXPECT_EQ(menus[1].Text(8, 26, 28), "Art");
  EXPECT_EQ(menus[1].Attr(26, 8), 0x0F);
}

// Two screens look the same: the same glyphs, the same backgrounds, and the same colours where
// something is drawn (a blank's text colour does not show).
void ExpectSameLook(const Dump& a, const Dump& b) {
  ASSERT_EQ(a.Rows, b.Rows);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      int x = a.Attr(col, row), y = b.Attr(col, row);
      EXPECT_EQ(x & 0xF0, y & 0xF0) << col << "," << row;
      if (a.Text(row, col, col) != " ") {
        EXPECT_EQ(x, y) << col << "," << row;
      }
    }
  }
}

// A file that ends inside an escape sequence, or right after an ESC, hands that state to the
// next writing; the backdrop still comes out whole.
TEST(Viewer, FileEndingInsideASequenceLeavesTheMenuIntact) {
  for (std::string tail : {"\x1b[1;3", "\x1b", "\x1b[", "\x1b[1;33"}) {
    ViewRun run = View("line 01\r\nline 02" + tail, "");
    ASSERT_EQ(run.Result.ExitCode, 0);
    std::vector<Dump> menus = KeyDumps(run.Dumps, IsMenu);
    ASSERT_EQ(menus.size(), 2u);
    SCOPED_TRACE("after " + std::to_string(tail.size()) + " bytes");
    ExpectSameLook(menus[1], menus[0]);
  }
}

TEST(Viewer, MoreThan5000LinesStopAt5000) {
  std::string body;
  char line[16];
  for (int i = 1; i <= 5003; ++i) {
    std::snprintf(line, sizeof line, "line %d\r\n", i);
    body += line;
  }
  // 5000 lines need 333 pages after the first: (5000 - 16) / 15 rounded up.
  ViewRun run = View(body, Repeat("PgDn", 334));
  ASSERT_EQ(run.Result.ExitCode, 0) << run.Result.Stdout;
  ASSERT_EQ(run.Viewer.size(), 335u);
  ViewerView end = ReadViewer(run.Viewer.back());
  EXPECT_EQ(end.Last, 5000);
  EXPECT_EQ(end.First, 4985);
  EXPECT_EQ(ReadViewer(run.Viewer[333]).Last, 5000);
}

TEST(Viewer, FileTooLargeForTheHeapEndsWithError203) {
  std::string body;
  for (int i = 0; i < 400; ++i) body += std::string(255, 'x') + "\r\n";
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / "BIG.ANS", DescribedFile("big", body));
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Enter,Esc,Esc"}});
  EXPECT_EQ(r.ExitCode, 203) << r.Stdout;
  EXPECT_NE(r.Stdout.find("Runtime error 203 at reading BIG.ANS."), std::string::npos) << r.Stdout;
}

// Each visit loads the file afresh; the heap holds one file's lines at a time, so viewing a
// file of 60,000 bytes of lines twice fits as well as once.
TEST(Viewer, LinesAreReleasedOnEsc) {
  std::string body;
  for (int i = 0; i < 230; ++i) body += std::string(255, 'y') + "\r\n";  // 58,880 heap bytes
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / "BIG.ANS", DescribedFile("big", body));
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Enter,Esc,Enter,Esc,Enter,Esc,Esc"}});
  EXPECT_EQ(r.ExitCode, 0) << r.Stdout;
  EXPECT_EQ(KeyDumps(ReadDumps(dir.Path), IsViewer).size(), 3u) << "each Enter opened the file";
}

// A file that goes away, or stops being readable, while the menu is up. The headless host
// writes a dump when the menu waits for its first key; the test makes that dump and the
// fade-in's before it pipes, so that the program waits in them: after the first the scan is
// over, and the program cannot pass the second before the test has changed the file.
void DrainFifo(const std::string& path, std::chrono::steady_clock::time_point deadline) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return;
  bool connected = false;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) connected = true;
    if (n == 0 && (connected || (p.revents & POLLHUP))) break;
  }
  close(fd);
}

RunResult RunChangingFileAfterScan(const std::string& dir, const std::string& art,
                                   void (*change)(const std::string&),
                                   const std::map<std::string, std::string>& env) {
  // A first run finds which dumps the menu's first key read and the fade-in before it are.
  std::map<std::string, std::string> plain = env;
  plain["LUMIVOX_KEYS"] = "Esc";
  RunResult first = RunLumivox(dir, {}, plain);
  std::vector<Dump> dumps = ReadDumps(dir);
  int index = 0;
  for (size_t i = 0; i < dumps.size() && index == 0; ++i) {
    if (dumps[i].Kind == "key" && i > 0 && dumps[i - 1].Kind == "fadein") {
      index = static_cast<int>(i) + 1;
    }
  }
  if (index == 0) {
    ADD_FAILURE() << "no menu key read after a fade-in: " << first.Stdout;
    return first;
  }
  char fade[32], key[32];
  std::snprintf(fade, sizeof fade, "/dumps/%04d-fadein.txt", index - 1);
  std::snprintf(key, sizeof key, "/dumps/%04d-key.txt", index);
  RemoveDumps(dir);
  std::string fadePath = dir + fade, keyPath = dir + key;
  mkfifo(fadePath.c_str(), 0666);
  mkfifo(keyPath.c_str(), 0666);
  chmod(fadePath.c_str(), 0666);
  chmod(keyPath.c_str(), 0666);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::thread helper([&] {
    DrainFifo(fadePath, deadline);
    change(dir + "/" + art);
    DrainFifo(keyPath, deadline);
  });
  std::map<std::string, std::string> viewing = env;
  viewing["LUMIVOX_KEYS"] = "Enter,Esc,Esc";
  RunResult r = RunLumivox(dir, {}, viewing);
  helper.join();
  unlink(fadePath.c_str());
  unlink(keyPath.c_str());
  return r;
}

TEST(Viewer, FileRemovedAfterTheScanEndsWithError2) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / "GONE.ANS", DescribedFile("soon gone", NumberedLines(3)));
  RunResult r = RunChangingFileAfterScan(dir.Path, "GONE.ANS",
                                         [](const std::string& path) { unlink(path.c_str()); }, {});
  EXPECT_EQ(r.ExitCode, 2) << r.Stdout << r.Stderr;
  EXPECT_NE(r.Stdout.find("Runtime error 002 at opening GONE.ANS."), std::string::npos) << r.Stdout;
  // The report shows in the start-up colours (the scan screen's), not black on black.
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  ASSERT_GE(dumps.size(), 2u);
  EXPECT_EQ(dumps.back().Kind, "final");
  EXPECT_EQ(dumps.back().Dac, dumps[1].Dac) << dumps[1].Header;
  EXPECT_NE(dumps.back().Dac.find_first_not_of('0'), std::string::npos);
}

TEST(Viewer, FileMadeUnreadableAfterTheScanEndsWithError5) {
  if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0) SKIP_WITHOUT("no setpriv");
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / "LOCKED.ANS", DescribedFile("soon locked", NumberedLines(3)));
  RunResult r = RunChangingFileAfterScan(dir.Path, "LOCKED.ANS",
                                         [](const std::string& path) { chmod(path.c_str(), 0); },
                                         {{"LUMIVOX_RUN_AS_NOBODY", "1"}});
  EXPECT_EQ(r.ExitCode, 5) << r.Stdout << r.Stderr;
  EXPECT_NE(r.Stdout.find("Runtime error 005 at opening LOCKED.ANS."), std::string::npos)
      << r.Stdout;
}

}  // namespace
