// The selection menu end to end: paging and cursor keys on catalogues of several sizes, the rows'
// placement and colours, descriptions that do not fit or hold control characters, NumLock held
// off, the way back from the viewer, and the closing credits.
#include <gtest/gtest.h>

#include <utility>

#include "tests/support/ArtScreens.h"
#include "tests/support/RunLumivox.h"

namespace {

struct PagingCase {
  const char* Name;
  int Count;
  std::string Keys;                         // Esc is added at the end
  std::vector<std::pair<int, int>> States;  // (top, selected) at each key read, from the start
};

// Test names and failure messages show the case's name.
void PrintTo(const PagingCase& c, std::ostream* out) {
  *out << c.Name;
}

class MenuPaging : public testing::TestWithParam<PagingCase> {};

TEST_P(MenuPaging, EachKeyLeavesTheExpectedPosition) {
  const PagingCase& c = GetParam();
  TempDir dir;
  WriteEntries(dir.Path, c.Count);
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", c.Keys + ",Esc"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  std::vector<Dump> menus = KeyDumps(ReadDumps(dir.Path), IsMenu);
  ASSERT_EQ(menus.size(), c.States.size());
  for (size_t i = 0; i < menus.size(); ++i) {
    MenuView v = ReadMenu(menus[i]);
    SCOPED_TRACE("key read " + std::to_string(i + 1));
    EXPECT_EQ(v.Top, c.States[i].first);
    EXPECT_EQ(v.Selected, c.States[i].second);
    EXPECT_TRUE(v.Consecutive);
    // Rows past the catalogue's end stay blank.
    EXPECT_EQ(v.Rows, c.Count == 0 ? 0 : std::min(14, c.Count - v.Top + 1));
  }
}

// A menu row of 30 columns: blanks, the text, blanks to the end.
std::string WindowRow(int blanks, const std::string& text) {
  std::string row(static_cast<size_t>(blanks), ' ');
  row += text;
  row.resize(30, ' ');
  return row;
}

std::vector<std::pair<int, int>> Stay(int count, std::pair<int, int> s) {
  return std::vector<std::pair<int, int>>(static_cast<size_t>(count), s);
}

std::vector<std::pair<int, int>> Concat(std::vector<std::pair<int, int>> a,
                                        const std::vector<std::pair<int, int>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::pair<int, int>> UpFrom16() {
  // 16 entries, Page Down, then Up 14 times: the highlight climbs to the first row, then the
  // list scrolls by one with the highlight staying there.
  std::vector<std::pair<int, int>> s = {{1, 1}, {3, 16}};
  for (int sel = 15; sel >= 3; --sel) s.push_back({3, sel});
  s.push_back({2, 2});
  return s;
}

std::vector<std::pair<int, int>> DownTo15() {
  std::vector<std::pair<int, int>> s;
  for (int sel = 1; sel <= 14; ++sel) s.push_back({1, sel});
  s.push_back({2, 15});
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Catalogues, MenuPaging,
    testing::Values(
        // Enter with nothing to open is ignored like any other key.
        PagingCase{"Empty", 0, "Up,Down,PgUp,PgDn,Enter", Stay(6, {0, 0})},
        PagingCase{"Five",
                   5,
                   "Down,Down,Down,Down,Down,PgDn,PgUp",
                   {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 5}, {1, 5}, {1, 1}}},
        PagingCase{"Fourteen", 14, "PgDn,PgUp", {{1, 1}, {1, 14}, {1, 1}}},
        PagingCase{"Twenty", 20, "PgDn,PgUp", {{1, 1}, {7, 20}, {1, 1}}},
        // Two whole pages: the second Page Down reaches the end exactly and the next ones stay
        // there; the first Page Up back reaches the top exactly.
        PagingCase{"TwentyEight",
                   28,
                   "PgDn,PgDn,PgDn,PgUp,PgUp,PgUp",
                   {{1, 1}, {15, 15}, {15, 28}, {15, 28}, {1, 14}, {1, 1}, {1, 1}}},
        PagingCase{
            "Forty", 40, "PgDn,PgDn,PgUp,PgUp", {{1, 1}, {15, 15}, {27, 40}, {13, 26}, {1, 1}}},
        PagingCase{"DownScrollsOnTheLastRow", 20, Repeat("Down", 14), DownTo15()},
        PagingCase{"UpScrollsOnTheFirstRow", 16, "PgDn," + Repeat("Up", 14), UpFrom16()},
        PagingCase{"UpOnTheFirstEntry", 20, "Up,Up", Stay(3, {1, 1})},
        // The plain capitals act as the keys whose scan codes they are; lower case does not.
        PagingCase{"Capitals", 20, "P,Q,I,H,p,q",
                   Concat({{1, 1}, {1, 2}, {7, 20}, {1, 1}}, Stay(3, {1, 1}))}),
    [](const testing::TestParamInfo<PagingCase>& param) { return std::string(param.param.Name); });

// Descriptions in directory order A..H, the ones that matter for placement.
TEST(Menu, RowsAreCentredInTheirColoursAndLongOnesWrap) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / "A.ANS", DescribedFile(""));
  WriteFileBytes(dir / "B.ANS", DescribedFile("Ten chars."));
  WriteFileBytes(dir / "C.ANS", DescribedFile(std::string(28, 'c')));
  WriteFileBytes(dir / "D.ANS", DescribedFile(std::string(29, 'd')));
  WriteFileBytes(dir / "E.ANS", DescribedFile(std::string(30, 'e')));
  WriteFileBytes(dir / "F.ANS", DescribedFile("after thirty"));
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Down,Esc"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  std::vector<Dump> menus = KeyDumps(ReadDumps(dir.Path), IsMenu);
  ASSERT_EQ(menus.size(), 2u);
  const Dump& d = menus[1];  // entry 2 highlighted
  EXPECT_EQ(d.Text(8, 12, 41), std::string(30, ' '));
  // A 10-character description fills window columns 11 to 20 (screen 22 to 31).
  EXPECT_EQ(d.Text(9, 12, 41), WindowRow(10, "Ten chars."));
  EXPECT_EQ(d.Attr(22, 9), 0x0F);
  EXPECT_EQ(d.Text(10, 12, 41), WindowRow(1, std::string(28, 'c')));
  EXPECT_EQ(d.Attr(13, 10), 0x08);
  EXPECT_EQ(d.Text(11, 12, 41), WindowRow(0, std::string(29, 'd')));
  // Exactly 30 fills its row; the wrap and the line end leave an empty row under it.
  EXPECT_EQ(d.Text(12, 12, 41), std::string(30, 'e'));
  EXPECT_EQ(d.Text(13, 12, 41), std::string(30, ' '));
  EXPECT_EQ(d.Text(14, 21, 32), "after thirty");
  // Everything on black, inside the frame.
  for (int row = 8; row <= 21; ++row) {
    for (int col = 12; col <= 41; ++col) ASSERT_EQ(d.Attr(col, row) & 0xF0, 0) << col << "," << row;
  }
  EXPECT_NE(d.Text(12, 11, 11), " ");
  EXPECT_NE(d.Text(12, 42, 42), " ");
}

// Rows are written as plain console text: an escape sequence shows as its glyphs, a backspace
// backs up, a line feed moves down; a description of 200 characters wraps over seven rows and
// pushes the others down and off the window, which scrolls inside the frame.
TEST(Menu, ControlCharactersAndOverlongDescriptionsStayInsideTheWindow) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / "A.ANS", DescribedFile("\x1b[31mRed"));
  WriteFileBytes(dir / "B.ANS", DescribedFile("ab\bc"));
  WriteFileBytes(dir / "C.ANS", DescribedFile(std::string(200, 'x')));
  for (int i = 4; i <= 14; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "E%02d.ANS", i);
    WriteFileBytes(dir / name, DescribedFile(EntryDescription(i)));
  }
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  std::vector<Dump> menus = KeyDumps(ReadDumps(dir.Path), IsMenu);
  ASSERT_EQ(menus.size(), 1u);
  const Dump& d = menus[0];
  // Entry 3's 200 characters (6 full rows and 20) and the line ends after entries 3 to 13 take
  // 17 rows: the window scrolled three times, so the top shows entry 3's fourth row.
  EXPECT_EQ(d.Text(8, 12, 41), std::string(30, 'x'));
  EXPECT_EQ(d.Text(10, 12, 41), WindowRow(0, std::string(20, 'x')));
  EXPECT_EQ(NumberAfter(d.Text(11, 12, 41), "Entry"), 4);
  EXPECT_EQ(NumberAfter(d.Text(21, 12, 41), "Entry"), 14);
  // The frame and the picture around the window are untouched.
  for (int row = 8; row <= 21; ++row) {
    EXPECT_EQ(d.Text(row, 11, 11), "▐") << row;
    EXPECT_EQ(d.Text(row, 42, 42), "▌") << row;
  }
  // Before the scroll took them away, the first rows showed the glyphs: the same run on a
  // shorter catalogue keeps them in view.
  TempDir small;
  WriteDataFiles(small.Path);
  WriteFileBytes(small / "A.ANS", DescribedFile("\x1b[31mRed"));
  WriteFileBytes(small / "B.ANS", DescribedFile("ab\bc"));
  WriteFileBytes(small / "C.ANS", DescribedFile("up\nnext"));
  r = RunLumivox(small.Path, {}, {{"LUMIVOX_KEYS", "Esc"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  menus = KeyDumps(ReadDumps(small.Path), IsMenu);
  ASSERT_EQ(menus.size(), 1u);
  const Dump& s = menus[0];
  EXPECT_EQ(s.Text(8, 22, 31), " ←[31mRed ");
  EXPECT_EQ(s.Attr(23, 8), 0x0F);  // white: the sequence changed no colour
  EXPECT_EQ(s.Text(9, 24, 27), " ac ");
  EXPECT_EQ(s.Text(10, 24, 25), "up");
  EXPECT_EQ(s.Text(11, 26, 29), "next");
}

TEST(Menu, NumLockIsTurnedOffBeforeEveryKeyRead) {
  TempDir dir;
  WriteEntries(dir.Path, 5);
  // NumLock pressed while the menu waits: the keypad 2 of that same wait is a digit, which
  // moves nothing; the next read has turned NumLock off again, so keypad 2 is Down.
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "NumLock,Kp2,Kp2,Esc"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  std::vector<Dump> menus = KeyDumps(ReadDumps(dir.Path), IsMenu);
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(ReadMenu(menus[1]).Selected, 1);
  EXPECT_EQ(ReadMenu(menus[2]).Selected, 2);
}

// Keys that arrive while the menu fades in are typed ahead: they never reach the menu.
TEST(Menu, KeysTypedDuringTheFadeInAreDiscarded) {
  TempDir dir;
  WriteEntries(dir.Path, 5);
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}});
  ASSERT_EQ(r.ExitCode, 0);
  long long fadeEnd = -1;
  for (const Dump& d : ReadDumps(dir.Path)) {
    if (d.Kind == "fadein" && IsMenu(d)) {
      fadeEnd = d.Millis;
      break;
    }
  }
  ASSERT_GT(fadeEnd, 500);
  std::string keys =
      "Down@" + std::to_string(fadeEnd - 400) + ",P@" + std::to_string(fadeEnd - 100) + ",Down,Esc";
  r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", keys}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  std::vector<Dump> menus = KeyDumps(ReadDumps(dir.Path), IsMenu);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(ReadMenu(menus[0]).Selected, 1);
  EXPECT_EQ(ReadMenu(menus[1]).Selected, 2);
}

TEST(Menu, MenuScreenFadesInOverTheBackdropWithTheWindowBlank) {
  TempDir dir;
  WriteEntries(dir.Path, 3);
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  const Dump* fade = nullptr;
  for (const Dump& d : dumps) {
    if (d.Kind == "fadein" && IsMenu(d)) {
      fade = &d;
      break;
    }
  }
  ASSERT_NE(fade, nullptr);
  // The rows come after the fade-in; the window is blank black, the cursor hidden.
  for (int row = 8; row <= 21; ++row) {
    EXPECT_EQ(fade->Text(row, 12, 41), std::string(30, ' ')) << row;
    for (int col = 12; col <= 41; ++col) ASSERT_EQ(fade->Attr(col, row) & 0x70, 0);
  }
  EXPECT_EQ(fade->Text(25), std::string(80, ' '));
  EXPECT_NE(fade->Text(2), std::string(80, ' '));
  EXPECT_FALSE(fade->CursorShown);
  EXPECT_EQ(fade->Dac, "startup");
}

// Esc: the rows are still there when the closing starts; the credits, in light grey, dark grey
// and light blue, stay on the screen after the end.
TEST(Menu, EscEndsWithTheCreditsAndExitCode0) {
  TempDir dir;
  WriteEntries(dir.Path, 2);
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  ASSERT_FALSE(dumps.empty());
  const Dump& final = dumps.back();
  ASSERT_EQ(final.Kind, "final");
  const char* lines[] = {"Ansi/VGA by KORVA-Mi(ossa)",
                         "Special thanks to Amos Tidewell for QuillCast",
                         "Lumivox v1.o3  Coded by Mr. Dovan"};
  int colours[] = {0x07, 0x08, 0x09};
  for (int i = 0; i < 3; ++i) {
    std::string text = lines[i];
    EXPECT_EQ(final.Text(i + 1, 1, static_cast<int>(text.size())), text);
    EXPECT_EQ(final.Attr(1, i + 1), colours[i]);
    EXPECT_NE(r.Stdout.find(text), std::string::npos);
  }
  EXPECT_EQ(final.Text(4), std::string(80, ' '));
  EXPECT_EQ(final.Dac, "startup");
}

// The done-when run: 20 files, Page Down, Enter, Down, Esc, Esc.
TEST(Menu, ViewerVisitKeepsThePositionAndTheRunEndsWithTheCredits) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  for (int i = 1; i <= 20; ++i) {
    char name[32], line[48];
    std::snprintf(name, sizeof name, "/F%02d.ANS", i);
    std::string body;
    for (int l = 1; l <= 30; ++l) {
      std::snprintf(line, sizeof line, "line %02d of %02d\r\n", l, i);
      body += line;
    }
    WriteFileBytes(dir.Path + name, DescribedFile(EntryDescription(i), body));
  }
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "PgDn,Enter,Down,Esc,Esc"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  std::vector<Dump> keys;
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  for (const Dump& d : dumps) {
    if (d.Kind == "key") keys.push_back(d);
  }
  ASSERT_EQ(keys.size(), 5u);
  MenuView before = ReadMenu(keys[1]);
  EXPECT_EQ(before.Top, 7);
  EXPECT_EQ(before.Selected, 20);
  EXPECT_EQ(before.Rows, 14);  // bottom 20
  ASSERT_TRUE(IsViewer(keys[2]));
  EXPECT_EQ(keys[2].Text(8, 36, 43), "Entry 20");
  for (int row = 9; row <= 24; ++row) {
    char want[48];
    std::snprintf(want, sizeof want, "line %02d of 20", row - 8);
    EXPECT_EQ(keys[2].Text(row, 1, 13), want) << row;
  }
  EXPECT_EQ(keys[3].Text(24, 1, 13), "line 17 of 20");
  EXPECT_EQ(keys[3].Text(9, 1, 13), "line 02 of 20");
  ASSERT_TRUE(IsMenu(keys[4]));
  MenuView after = ReadMenu(keys[4]);
  EXPECT_EQ(after.Top, 7);
  EXPECT_EQ(after.Selected, 20);
  EXPECT_EQ(after.Rows, 14);
  const Dump& final = dumps.back();
  EXPECT_EQ(final.Text(1, 1, 26), "Ansi/VGA by KORVA-Mi(ossa)");
  EXPECT_EQ(final.Text(3, 1, 33), "Lumivox v1.o3  Coded by Mr. Dovan");
}

}  // namespace
