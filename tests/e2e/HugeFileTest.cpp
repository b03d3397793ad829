// Files of many gigabytes (holes, which take no room): the scan passes them at once, and a
// signal ends the run while the viewer reads one, not after.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/RunLumivox.h"

namespace {

using Clock = std::chrono::steady_clock;

bool AnyKeyDump(const std::string& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().filename().string().ends_with("-key.txt")) return true;
  }
  return false;
}

TEST(HugeFileTest, ASignalEndsTheRunWhileTheViewerReadsAHugeLine) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  // The menu's one piece: its header, then 8 GiB of one line; beside it 8 GiB of no line end.
  WriteFileBytes(dir / "HUGE.ANS", DescribedFile("Huge", "a line without end"));
  WriteFileBytes(dir / "PLAIN.ANS", "no header and no line end");
  for (const char* name : {"HUGE.ANS", "PLAIN.ANS"}) {
    ASSERT_EQ(truncate((dir / name).c_str(), off_t(8) << 30), 0);
  }
  std::string dumps = dir / "dumps";
  std::filesystem::create_directory(dumps);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.Path.c_str()) != 0) _exit(120);
    setenv("LUMIVOX_HOST", "headless", 1);
    setenv("LUMIVOX_KEYS", "Enter", 1);
    setenv("LUMIVOX_DUMP", dumps.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    execl(LUMIVOX_BINARY, LUMIVOX_BINARY, static_cast<char*>(nullptr));
    _exit(121);
  }
  // The menu's key wait comes after the scan; then Enter has the viewer read the huge line.
  Clock::time_point start = Clock::now();
  while (!AnyKeyDump(dumps) && Clock::now() - start < std::chrono::seconds(20)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  bool menu = AnyKeyDump(dumps);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Clock::time_point signalled = Clock::now();
  kill(pid, SIGTERM);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() - signalled > std::chrono::seconds(20)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
  EXPECT_TRUE(menu) << "the scan did not end";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  // Reading the line through takes seconds; the end comes between two of its blocks (the
  // bound leaves room for a loaded machine: bench/ has the figure).
  EXPECT_LT(took.count(), 1500) << "the signal waited for the read";
}

}  // namespace
