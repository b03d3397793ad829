// The whole program on the test machine, in a child process: the Print Screen guard is applied
// once and removed once however the run ends, and NumLock is set back only by the normal end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Program.h"
#include "console/TextConsole.h"
#include "platform/System.h"
#include "platform/pc/System.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/TestMachine.h"

namespace {

// Answers each key wait with the next scripted key and reports the machine's state at the end.
class ReportingHost : public TestHost {
 public:
  void WaitForKey() override {
    if (Next == Keys.size()) {
      std::fprintf(stderr, "waited for a key the test never gave\n");
      std::_Exit(124);
    }
    PushKeystroke(Keys[Next].first, Keys[Next].second);
    ++Next;
  }
  void Finish(int exitCode) override {
    std::fprintf(stderr, "end %d vector5-writes=%u vector5-bios=%d numlock=%s\n", exitCode,
                 Pc.VectorWrites[5], Pc.Vectors[5] == BiosPrintScreen ? 1 : 0,
                 (Pc.Bda[0x17] & 0x20) ? "on" : "off");
  }
  std::vector<std::pair<uint8_t, uint8_t>> Keys;
  size_t Next = 0;
  InterruptHandler BiosPrintScreen = nullptr;
};

ReportingHost Reporter;

class StartupGuardsTest : public ::testing::Test {
 protected:
  // Runs the program in Dir on a machine of the profile; never returns.
  [[noreturn]] void Run(const MachineProfile& profile, std::vector<std::string> args = {}) {
    std::filesystem::current_path(Dir.Path);
    Reporter.Keys = {{0x1B, 0x01}};  // Esc in the menu
    AttachHost(&Reporter);
    ResetMachine(profile);
    Reporter.BiosPrintScreen = Pc.Vectors[5];
    Console = ConsoleState{};
    args.insert(args.begin(), "lumivox");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    SetCommandLine(static_cast<int>(argv.size()), argv.data());
    RunLumivox();
  }

  TempDir Dir;
};

MachineProfile NumLockOnAtStart() {
  MachineProfile profile;
  profile.NumLock = true;
  return profile;
}

TEST_F(StartupGuardsTest, NormalEndRemovesTheGuardOnceAndRestoresNumLock) {
  WriteDataFiles(Dir.Path);
  WriteFileBytes(Dir / "A.ANS", DescribedFile("A piece", "art\r\n"));
  EXPECT_EXIT(Run(NumLockOnAtStart()), ::testing::ExitedWithCode(0),
              "end 0 vector5-writes=2 vector5-bios=1 numlock=on");
}

TEST_F(StartupGuardsTest, FailedCheckRemovesTheGuardOnceAndLeavesNumLockOff) {
  MachineProfile ega = NumLockOnAtStart();
  ega.Display = DisplayKind::Ega;
  EXPECT_EXIT(Run(ega), ::testing::ExitedWithCode(1),
              "end 1 vector5-writes=2 vector5-bios=1 numlock=off");
}

TEST_F(StartupGuardsTest, MissingFileRemovesTheGuardOnce) {
  EXPECT_EXIT(Run(NumLockOnAtStart()), ::testing::ExitedWithCode(0),
              "end 0 vector5-writes=2 vector5-bios=1 numlock=off");
}

// Descriptions of 240 characters take 248 heap bytes each: 400 of them overflow the 96,000.
TEST_F(StartupGuardsTest, RunTimeErrorRemovesTheGuardOnce) {
  WriteDataFiles(Dir.Path);
  std::string description(240, 'd');
  for (int i = 0; i < 400; ++i) {
    WriteFileBytes(Dir / ("ART" + std::to_string(i) + ".ANS"), DescribedFile(description));
  }
  EXPECT_EXIT(Run(NumLockOnAtStart()), ::testing::ExitedWithCode(203),
              "end 203 vector5-writes=2 vector5-bios=1 numlock=off");
}

TEST_F(StartupGuardsTest, UsageTextTouchesNeitherGuard) {
  EXPECT_EXIT(Run(NumLockOnAtStart(), {"?"}), ::testing::ExitedWithCode(0),
              "end 0 vector5-writes=0 vector5-bios=1 numlock=on");
}

}  // namespace
