// The program end to end through the headless host: the scan screen, run-time errors, the
// machine profile's refusals of bad settings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/Prerequisites.h"
#include "tests/support/RunLumivox.h"

namespace {

TEST(Spine, ScanScreenFadesInWhiteAtColumn30Row12) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / "A.ANS", DescribedFile("First piece", "hello\r\n"));
  WriteFileBytes(dir / "B.ANS", DescribedFile("Second piece"));
  WriteFileBytes(dir / "C.ANS", DescribedFile("Third piece"));
  WriteFileBytes(dir / "PLAIN.TXT", "no header here\r\n");
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}});
  EXPECT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  const Dump* scan = nullptr;
  const Dump* before = nullptr;
  // The break comes before the assignment, so `before` ends up as the dump just ahead of the
  // scan's fade-in and never the scan itself.
  for (const Dump& d : dumps) {
    // Columns 30 to 56 are both included: 27 cells, the exact length of the message.
    if (d.Kind == "fadein" && d.Text(12, 30, 56) == "[Reading File Descriptions]") {
      scan = &d;
      break;
    }
    before = &d;
  }
  ASSERT_NE(scan, nullptr);
  ASSERT_NE(before, nullptr);  // the opening picture's fade-in
  // The opening picture's 5 seconds and fade-out, the black frame, and the scan's own fade-in:
  // every wait moved the virtual clock.
  long long frame = 1000 / 70;
  // The integer division makes a frame 14 ms, so each 64-frame fade counts 896 ms and the bound is
  // 5000 + 896 + 896 = 6792 ms.
  EXPECT_GE(scan->Millis - before->Millis, 5000 + 64 * frame + 64 * frame);
  EXPECT_EQ(scan->Attr(30, 12), 0x0F);
  EXPECT_EQ(scan->Mode, 3);
  EXPECT_FALSE(scan->CursorShown);
  EXPECT_EQ(scan->Dac, "startup");
}

TEST(Spine, UnreadableDescribedFileEndsWithRuntimeError5) {
  // Root can open a file whatever its mode bits, so a run as root needs setpriv to give up that
  // right; any other user is refused without it.
  if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0) SKIP_WITHOUT("no setpriv");
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / "A.ANS", DescribedFile("First piece"));
  WriteFileBytes(dir / "B.ANS", DescribedFile("Second piece"));
  WriteFileBytes(dir / "C.ANS", DescribedFile("Third piece"));
  WriteFileBytes(dir / "PLAIN.TXT", "no header\r\n");
  WriteFileBytes(dir / "LOCKED.ANS", DescribedFile("Locked piece"));
  // Mode 0 blocks opening the file but not listing it, so its name is still found in the
  // directory.
  chmod((dir / "LOCKED.ANS").c_str(), 0);
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_RUN_AS_NOBODY", "1"}});
  EXPECT_EQ(r.ExitCode, 5) << r.Stdout << r.Stderr;
  EXPECT_NE(r.Stdout.find("Runtime error 005 at opening LOCKED.ANS."), std::string::npos)
      << r.Stdout;
}

TEST(Spine, BadMachineProfileIsRefusedBeforeAnythingIsShown) {
  TempDir dir;
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_MACHINE", "display=plasma"}});
  // A run-time error 2 would also exit with 2, but it is reported on standard output; the two
  // checks below tell the refusal from it.
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_NE(r.Stderr.find("LUMIVOX_MACHINE"), std::string::npos);
  EXPECT_EQ(r.Stdout, "");
}

}  // namespace
