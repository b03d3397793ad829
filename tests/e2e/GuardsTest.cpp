// NumLock and Print Screen through the whole binary: NumLock forced off from start to the normal
// end and set back there, forced off again before each key read, and Print Screen silenced.
#include <gtest/gtest.h>

#include "tests/support/RunLumivox.h"

namespace {

void WriteCollection(const TempDir& dir) {
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / "A.ANS", DescribedFile("First piece", "one\r\n"));
  WriteFileBytes(dir / "B.ANS", DescribedFile("Second piece", "two\r\n"));
  WriteFileBytes(dir / "C.ANS", DescribedFile("Third piece", "three\r\n"));
}

TEST(NumLock, OnAtStartIsOffDuringTheRunAndOnAfterTheNormalEnd) {
  TempDir dir;
  WriteCollection(dir);
  RunResult r =
      RunLumivox(dir.Path, {}, {{"LUMIVOX_MACHINE", "numlock=on"}, {"LUMIVOX_KEYS", "Esc"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  ASSERT_GE(dumps.size(), 2u);
  for (size_t i = 0; i + 1 < dumps.size(); ++i) {
    EXPECT_FALSE(dumps[i].NumLock) << dumps[i].Kind << " " << dumps[i].Header;
  }
  EXPECT_EQ(dumps.back().Kind, "final");
  EXPECT_TRUE(dumps.back().NumLock);
}

TEST(NumLock, OffAtStartStaysOffAfterExit) {
  TempDir dir;
  WriteCollection(dir);
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}});
  ASSERT_EQ(r.ExitCode, 0);
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  ASSERT_FALSE(dumps.empty());
  EXPECT_FALSE(dumps.back().NumLock);
}

// Only the normal end sets NumLock back; a refused machine leaves it off.
TEST(NumLock, FailedCheckLeavesItOff) {
  TempDir dir;
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_MACHINE", "numlock=on,display=cga"}});
  ASSERT_EQ(r.ExitCode, 1);
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_FALSE(dumps[0].NumLock);
}

// The usage text comes before anything is changed.
TEST(NumLock, UsageTextLeavesItAsFound) {
  TempDir dir;
  RunResult r = RunLumivox(dir.Path, {"/?"}, {{"LUMIVOX_MACHINE", "numlock=on"}});
  ASSERT_EQ(r.ExitCode, 0);
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_TRUE(dumps[0].NumLock);
}

// The selected menu row is the white one (attribute 0Fh) in the window at columns 12 to 41,
// rows 8 to 21.
int SelectedRow(const Dump& d) {
  for (int row = 8; row <= 21; ++row) {
    if (d.Attr(12, row) == 0x0F) return row - 7;
  }
  return 0;
}

// The user switches NumLock on while the menu waits: the keypad's 2 arrives as a digit (no menu
// key), NumLock is off again at the next read, and the same key is then Down.
TEST(NumLock, SwitchedOnByTheUserLastsForOneKey) {
  TempDir dir;
  WriteCollection(dir);
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "NumLock,Kp2,Kp2,Esc"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
  std::vector<Dump> keys;
  for (const Dump& d : ReadDumps(dir.Path)) {
    if (d.Kind == "key") keys.push_back(d);
  }
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(SelectedRow(keys[0]), 1);
  EXPECT_EQ(SelectedRow(keys[1]), 1) << "the first Kp2 came as the digit 2";
  EXPECT_EQ(SelectedRow(keys[2]), 2) << "the second Kp2 came as Down";
  for (const Dump& d : keys) EXPECT_FALSE(d.NumLock) << d.Header;
}

bool AnyPrintScreenDump(const std::vector<Dump>& dumps) {
  for (const Dump& d : dumps) {
    if (d.Kind == "prtsc") return true;
  }
  return false;
}

// Print Screen pressed during the pictures, the scan, the menu and the credits does nothing.
TEST(PrintScreen, SilencedFromStartToTheNormalEnd) {
  TempDir dir;
  WriteCollection(dir);
  RunResult r = RunLumivox(
      dir.Path, {}, {{"LUMIVOX_KEYS", "PrtSc@1,PrtSc@2500,PrtSc@6000,PrtSc,Esc,PrtSc@12000"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
  EXPECT_FALSE(AnyPrintScreenDump(ReadDumps(dir.Path)));
}

// The MDA's test takes its timer ticks: Print Screen then does nothing either.
TEST(PrintScreen, SilencedUntilAFailedCheckEnds) {
  TempDir dir;
  RunResult r =
      RunLumivox(dir.Path, {}, {{"LUMIVOX_MACHINE", "display=mda"}, {"LUMIVOX_KEYS", "PrtSc@20"}});
  ASSERT_EQ(r.ExitCode, 1);
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  EXPECT_FALSE(AnyPrintScreenDump(dumps));
  ASSERT_FALSE(dumps.empty());
  EXPECT_GE(dumps.back().Millis, 54) << "the MDA test waits one to two ticks";
}

}  // namespace
