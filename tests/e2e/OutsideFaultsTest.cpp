// The program against hostile outside settings and failing outputs: bad key times, copies and
// dumps that cannot be written at the start or fail later (a file size limit stands in for a
// full disk), a final screen that cannot be written, and a collection folder that can be
// entered but not listed. A bad setting is a one-line message and exit code 2; a later failure
// is reported on standard error while the run goes on to its own exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/pc/DriverFile.h"
#include "tests/support/ModWriter.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/WavFile.h"

extern char** environ;

namespace {

// Runs the headless host in dir with the env, a file size limit (0: none) and standard output
// to the given path; standard error is returned.
RunResult RunLimited(const std::string& dir, const std::map<std::string, std::string>& env,
                     rlim_t fileSizeLimit, const std::string& stdoutPath) {
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string item = *e;
    if (item.rfind("LUMIVOX_", 0) == 0 || item.rfind("DISPLAY=", 0) == 0 ||
        item.rfind("WAYLAND_DISPLAY=", 0) == 0 || item.rfind("BLASTER=", 0) == 0) {
      continue;
    }
    vars.push_back(item);
  }
  vars.push_back("LUMIVOX_HOST=headless");
  for (const auto& [k, v] : env) vars.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& s : vars) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string binary = LUMIVOX_BINARY;
  char* argv[] = {binary.data(), nullptr};
  // Standard error through a pipe: a file would be held to the size limit too.
  int errPipe[2];
  if (pipe(errPipe) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int o = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(o, 1);
    dup2(errPipe[1], 2);
    close(errPipe[0]);
    if (fileSizeLimit) {
      struct rlimit limit = {fileSizeLimit, fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  close(errPipe[1]);
  RunResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = read(errPipe[0], buffer, sizeof buffer)) > 0) result.Stderr.append(buffer, n);
  close(errPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// A collection whose run plays a module through the sb16 driver from the opening picture on.
void WriteMusicCollection(const std::string& dir) {
  WriteDataFiles(dir);
  WriteFileBytes(dir + "/Vok.VKM", MakeMod(4, 2));
  std::string error;
  ASSERT_TRUE(WriteDriverFile("sb16", dir + "/VokSb16.drv", error)) << error;
  WriteFileBytes(dir + "/ART.ANS", DescribedFile("A piece", "hello\r\n"));
}

int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(BadSettings, AKeyTimeBeyondTheClockIsAOneLineMessageAndExitCode2) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  for (const char* keys :
       {"Esc@99999999999999999999", "Esc@9223372036854775807", "Enter,Esc@9223372036854776"}) {
    RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", keys}}, false);
    EXPECT_EQ(r.ExitCode, 2) << keys << ": " << r.Stderr;
    EXPECT_EQ(r.Stderr.rfind("lumivox: LUMIVOX_KEYS: bad time in ", 0), 0u) << r.Stderr;
    EXPECT_EQ(Lines(r.Stderr), 1) << r.Stderr;
    EXPECT_EQ(r.Stdout, "");
  }
}

// The latest time a key may name is waited for: the menu's wait runs the clock there, the end's
// fade and retraces run on to the clock's end, and the run ends as with any key.
TEST(BadSettings, TheLatestKeyTimeTheScriptMayNameEndsTheRunAsAnyOther) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  RunResult early = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}}, false);
  RunResult late = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc@9223372036854775"}}, false);
  EXPECT_EQ(late.ExitCode, early.ExitCode) << late.Stderr;
  EXPECT_EQ(late.Stderr, "");
  EXPECT_EQ(late.Stdout, early.Stdout);
}

TEST(BadSettings, OutputsThatCannotBeWrittenAreRefusedAtTheStart) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / "a-file", "");
  struct Case {
    const char* Variable;
    std::string Value;
    const char* Message;
  } cases[] = {
      {"LUMIVOX_AUDIO", "/dev/full", "lumivox: LUMIVOX_AUDIO: cannot write /dev/full: "},
      {"LUMIVOX_AUDIO", dir / "no/such/folder.wav", "lumivox: LUMIVOX_AUDIO: cannot write "},
      {"LUMIVOX_DUMP", dir / "a-file", "lumivox: LUMIVOX_DUMP: "},
      {"LUMIVOX_DUMP", dir / "no-such-folder", "lumivox: LUMIVOX_DUMP: cannot write in "},
  };
  for (const Case& c : cases) {
    RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}, {c.Variable, c.Value}}, false);
    EXPECT_EQ(r.ExitCode, 2) << c.Variable << "=" << c.Value << ": " << r.Stderr;
    EXPECT_EQ(r.Stderr.rfind(c.Message, 0), 0u) << r.Stderr;
    EXPECT_EQ(Lines(r.Stderr), 1) << r.Stderr;
    EXPECT_EQ(r.Stdout, "");
  }
}

// A mistyped window scaling is refused whichever host would run.
TEST(BadSettings, AnUnknownWindowScalingIsAOneLineMessageAndExitCode2) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  RunResult r = RunLumivox(dir.Path, {"/?"}, {{"LUMIVOX_SCALE", "nearest"}}, false);
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_EQ(r.Stderr, "lumivox: LUMIVOX_SCALE must be sharp, smooth or pixel\n");
  EXPECT_EQ(r.Stdout, "");
}

// A display that cannot be reached: SDL would draw on its offscreen driver, unseen. The window
// asked for is refused with exit code 2; chosen by DISPLAY alone, the run goes on without a
// window, as when no display is set (the headless host here, whose dumps show it ran).
TEST(BadSettings, ADisplayThatCannotBeReachedShowsNoInvisibleWindow) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  char name[16];
  std::snprintf(name, sizeof name, ":%d", 900 + static_cast<int>(getpid() % 90));
  const std::string display = name;
  RunResult asked =
      RunLumivox(dir.Path, {"/?"}, {{"LUMIVOX_HOST", "sdl"}, {"DISPLAY", display}}, false);
  EXPECT_EQ(asked.ExitCode, 2) << asked.Stderr;
  EXPECT_NE(asked.Stderr.find("lumivox: cannot open the window: no display can be reached"),
            std::string::npos)
      << asked.Stderr;
  RunResult chosen = RunLumivox(dir.Path, {"/?"}, {{"LUMIVOX_HOST", ""}, {"DISPLAY", display}});
  EXPECT_EQ(chosen.ExitCode, 0) << chosen.Stderr;
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  ASSERT_FALSE(dumps.empty());
  EXPECT_EQ(dumps.back().Kind, "final");
}

// The copy grows past the file size limit during the run: the failure is reported once, the
// run ends as it would have (its final screen and dump written), and the copy's header counts
// exactly the frames it holds.
TEST(LaterFailures, AnAudioCopyThatCannotGrowIsReportedAndClosedWhole) {
  TempDir dir;
  WriteMusicCollection(dir.Path);
  mkdir((dir / "dumps").c_str(), 0777);
  const rlim_t limit = 200 * 1000 + 2;  // not a whole number of frames
  RunResult r = RunLimited(dir.Path,
                           {{"LUMIVOX_KEYS", "Esc"},
                            {"LUMIVOX_DUMP", dir / "dumps"},
                            {"LUMIVOX_AUDIO", dir / "out.wav"}},
                           limit, dir / "stdout.txt");
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("lumivox: LUMIVOX_AUDIO: cannot write to " + (dir / "out.wav") + ": "),
            0u)
      << r.Stderr;
  EXPECT_EQ(Lines(r.Stderr), 1) << r.Stderr;
  WavData wav;
  std::string error;
  ASSERT_TRUE(ReadWav(dir / "out.wav", wav, error)) << error;
  EXPECT_EQ(wav.Frames(), (limit - 44) / 4);
  EXPECT_NE(ReadFileBytes(dir / "stdout.txt").find("Lumivox"), std::string::npos);
  EXPECT_FALSE(ReadFileBytes(dir / "dumps/final.txt").empty());
}

// Every dump fails (text and PNG alike: no PNG's header and colours fit in 64 bytes), and so
// does the final screen on standard output: each is reported, the run goes on to its own exit
// code, and nothing leaks (the sanitizer tree's leak check sees the PNG writer's failure).
TEST(LaterFailures, DumpsAndTheFinalScreenThatCannotBeWrittenAreReported) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / "ART.ANS", DescribedFile("A piece", "hello\r\n"));
  mkdir((dir / "dumps").c_str(), 0777);
  RunResult r = RunLimited(
      dir.Path,
      {{"LUMIVOX_KEYS", "Esc"}, {"LUMIVOX_DUMP", dir / "dumps"}, {"LUMIVOX_DUMP_PNG", "1"}}, 64,
      "/dev/full");
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  for (const std::string& expected :
       {"lumivox: LUMIVOX_DUMP: cannot write " + (dir / "dumps/0001-fadein.txt") +
            ": File too large",
        "lumivox: LUMIVOX_DUMP: cannot write " + (dir / "dumps/0001-fadein.png") +
            ": File too large",
        "lumivox: LUMIVOX_DUMP: cannot write " + (dir / "dumps/final.txt") + ": File too large",
        std::string("lumivox: cannot write the final screen to standard output: No space left on "
                    "device")}) {
    EXPECT_NE(r.Stderr.find(expected + "\n"), std::string::npos) << expected;
  }
  EXPECT_EQ(r.Stderr.find("libpng"), std::string::npos);
  if (HasFailure()) ADD_FAILURE() << r.Stderr;
}

TEST(LaterFailures, TheExitCodeStaysTheProgramsWhenTheFinalScreenIsLost) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  // The script runs out at the menu: the program's own end, 124.
  RunResult r = RunLimited(dir.Path, {{"LUMIVOX_KEYS", "Enter"}}, 0, "/dev/full");
  EXPECT_EQ(r.ExitCode, 124) << r.Stderr;
  EXPECT_EQ(r.Stderr,
            "lumivox: cannot write the final screen to standard output: No space left on device\n");
}

// A folder that can be entered but not listed: the required files are found by their names as
// the collection spells them, not reported missing.
TEST(UnlistableFolder, RequiredFilesAreFoundByName) {
  if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0) SKIP_WITHOUT("no setpriv");
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteFileBytes(dir / "ART.ANS", DescribedFile("A piece", "hello\r\n"));
  RunResult listed = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}}, false);
  chmod(dir.Path.c_str(), 0311);
  RunResult unlisted =
      RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}, {"LUMIVOX_RUN_AS_NOBODY", "1"}}, false);
  chmod(dir.Path.c_str(), 0755);
  EXPECT_EQ(unlisted.Stdout.find("missing"), std::string::npos) << unlisted.Stdout;
  EXPECT_EQ(unlisted.ExitCode, listed.ExitCode) << unlisted.Stdout << unlisted.Stderr;
}

}  // namespace
