// How a run of lumivox-pack ends when things go against it: every signal that ends a process
// sent half-way (the staging folder removed, nothing left), names that joined with their
// folders pass 255 bytes (that piece left out, the rest packed), names with controls that
// other terminals act on (cleaned and escaped), and lumivox-view given a file far too large for
// art or a full temporary folder (refused before anything is copied; a full disk said to be
// full).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/PackFixtures.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using ToolResult = CommandResult;

ToolResult RunShell(const std::string& command) {
  return RunCommand(command);
}

std::string Quoted(const std::string& s) {
  return "'" + s + "'";
}

std::string Tool(const std::string& name) {
  return Quoted(std::string(LUMIVOX_BUILD_DIR) + "/" + name);
}

// What a folder holds besides the names kept.
std::vector<std::string> LeftIn(const std::string& folder, const std::vector<std::string>& kept) {
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    if (std::find(kept.begin(), kept.end(), name) == kept.end()) left.push_back(name);
  }
  return left;
}

// Waits for a name to be made in a folder watched by fd (as inotify tells it), at most a
// minute; the name found, else "".
std::string AwaitCreated(int fd, const std::string& prefix) {
  alignas(inotify_event) char buffer[4096];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 60000) == 1) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      std::string name = e->len ? e->name : "";
      if (name.rfind(prefix, 0) == 0) return name;
    }
  }
  return "";
}

// lumivox-pack started with every signal at its default and no core files, whatever this test
// inherits; its output dropped.
pid_t StartPack(const std::string& source, const std::string& dest) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  std::string program = std::string(LUMIVOX_BUILD_DIR) + "/lumivox-pack", from = source, to = dest;
  char* argv[] = {program.data(), from.data(), to.data(), nullptr};
  rlimit noCore{0, 0}, before{};
  getrlimit(RLIMIT_CORE, &before);
  setrlimit(RLIMIT_CORE, &noCore);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &files, &attributes, argv, environ) != 0) pid = -1;
  setrlimit(RLIMIT_CORE, &before);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

// Packs source into root/leaf and stops the run (SIGSTOP) the moment its first file is staged;
// the run then gets the signal and goes on. False when the run was done before it could be
// stopped (a loaded machine): the caller tries again with more to pack. status: how it ended.
bool SignalHalfWay(const std::string& root, const std::string& source, const std::string& leaf,
                   int signal, int& status) {
  const std::string dest = root + "/" + leaf;
  int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  EXPECT_GE(inotify_add_watch(watch, root.c_str(), IN_CREATE), 0);
  pid_t pid = StartPack(source, dest);
  EXPECT_GT(pid, 0);
  if (pid <= 0) return true;
  const std::string staging = AwaitCreated(watch, "." + leaf + ".lumivox-pack-");
  EXPECT_FALSE(staging.empty()) << "no staging folder appeared";
  const std::string stagingPath = root + "/" + staging;
  const bool watched = inotify_add_watch(watch, stagingPath.c_str(), IN_CREATE) >= 0;
  bool written = watched && !fs::is_empty(stagingPath);
  if (watched && !written) written = !AwaitCreated(watch, "").empty();
  kill(pid, SIGSTOP);
  close(watch);
  const bool halfWay = written && !fs::exists(dest);
  kill(pid, halfWay ? signal : SIGKILL);
  kill(pid, SIGCONT);
  waitpid(pid, &status, 0);
  std::error_code ec;
  if (!halfWay) fs::remove_all(dest, ec);
  return halfWay;
}

// Every signal whose default action ends the process, sent once the collection's files are
// being written: the run ends by that signal, and neither the collection nor its staging
// folder is left. The run is stopped the moment a staged file appears, so that the signal
// surely lands half-way.
TEST(PackEnds, EverySignalThatEndsTheRunLeavesNothingBehind) {
  TempDir root;
  const std::string source = root / "art";
  fs::create_directory(source);
  std::string lines;
  for (int row = 0; row < 60; ++row) {
    lines += "\x1b[1;3" + std::to_string(row % 8) + "mrow " + std::to_string(row) + "\r\n";
  }
  int pieces = 0;
  auto addPieces = [&](int n) {
    for (int i = 0; i < n; ++i, ++pieces) {
      WriteFileBytes(source + "/piece" + std::to_string(pieces) + ".ans", lines);
    }
  };
  addPieces(300);
  const int signals[] = {SIGHUP,    SIGINT,   SIGQUIT,      SIGTERM,   SIGPIPE, SIGALRM, SIGUSR1,
                         SIGUSR2,   SIGXCPU,  SIGXFSZ,      SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
                         SIGSYS,    SIGTRAP,  SIGABRT,      SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,
                         SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
  for (int signal : signals) {
    SCOPED_TRACE(strsignal(signal));
    std::string leaf = std::to_string(signal);
    leaf.insert(0, 1, 'c');
    int status = 0;
    bool halfWay = false;
    for (int attempt = 0; attempt < 4 && !halfWay; ++attempt) {
      halfWay = SignalHalfWay(root.Path, source, leaf, signal, status);
      if (!halfWay) addPieces(pieces);  // done too soon: twice as much to pack
    }
    ASSERT_TRUE(halfWay) << "every run was done before it could be stopped";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "status " << std::hex << status;
    EXPECT_EQ(LeftIn(root.Path, {"art"}), std::vector<std::string>{});
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root.Path)) {
      if (e.path().filename() != "art") fs::remove_all(e.path(), ec);
    }
  }
}

// Two pieces of one name under folders whose names make the joined file name pass 255 bytes:
// the pack is made, those left out with a line each, the other pieces written.
TEST(PackEnds, AJoinedNameOverTheLimitLeavesOutOnlyThatPiece) {
  TempDir root;
  const std::string a(200, 'a'), b(120, 'b'), c(40, 'c');
  const std::string source = root / "art";
  fs::create_directories(source + "/" + a + "/" + b);
  fs::create_directories(source + "/" + c);
  WriteFileBytes(source + "/" + a + "/" + b + "/SCENE.ANS", "deep\r\n");
  WriteFileBytes(source + "/" + c + "/SCENE.ANS", "shallow\r\n");
  WriteFileBytes(source + "/OTHER.ANS", "other\r\n");
  ToolResult r = RunShell(Tool("lumivox-pack") + " " + Quoted(source) + " " + Quoted(root / "c"));
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_EQ(r.Output.find("nothing written"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("left out: its name with its folder in front"), std::string::npos)
      << r.Output;
  EXPECT_TRUE(fs::exists(root / ("c/" + c + "_SCENE.ANS")));
  EXPECT_TRUE(fs::exists(root / "c/OTHER.ANS"));
  EXPECT_NE(r.Output.find("2 pieces converted"), std::string::npos) << r.Output;
}

// Names that hold C1 controls (a CSI as UTF-8) or the mark that turns text right to left:
// in the collection cleaned like the other control characters, in the listing escaped even on
// a UTF-8 terminal, with the reason.
TEST(PackEnds, ControlsBeyondAsciiInNamesAreCleanedAndEscaped) {
  TempDir root;
  const std::string source = root / "art";
  fs::create_directory(source);
  WriteFileBytes(source +
                     "/evil\xe2\x80\xae"
                     "sna.exe",
                 "looks like an exe\r\n");
  WriteFileBytes(source +
                     "/csi\xc2\x9b"
                     "2J.ans",
                 "clears a screen\r\n");
  ToolResult r = RunShell("LC_ALL=C.UTF-8 " + Tool("lumivox-pack") + " " + Quoted(source) + " " +
                          Quoted(root / "c"));
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(fs::exists(root / "c/evil_sna.exe"));
  EXPECT_TRUE(fs::exists(root / "c/csi_2J.ans"));
  EXPECT_EQ(r.Output.find("\xe2\x80\xae"), std::string::npos) << r.Output;
  EXPECT_EQ(r.Output.find("\xc2\x9b"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("evil\\342\\200\\256sna.exe"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("written as evil_sna.exe (its name holds control characters)"),
            std::string::npos)
      << r.Output;
}

// A single compressed file holds one file, named after the compressed one without its
// extension, alone, in a folder and inside a zip, never "data".
TEST(PackEnds, ACompressedFileHoldsAPieceOfItsOwnName) {
  TempDir root;
  fs::create_directory(root / "art");
  WriteFileBytes(root / "art/PIECE.ANS", "\x1b[1;31mhello\x1b[0m\r\n");
  ASSERT_EQ(RunShell("gzip -k " + Quoted(root / "art/PIECE.ANS") + " && xz " +
                     Quoted(root / "art/PIECE.ANS"))
                .ExitCode,
            0);
  struct Case {
    std::string Source, Listed, File;
  };
  const Case cases[] = {
      {root / "art/PIECE.ANS.gz", "  PIECE.ANS  ", "PIECE.ANS"},
      {root / "art/PIECE.ANS.xz", "  PIECE.ANS  ", "PIECE.ANS"},
      {root / "art", "  PIECE.ANS  ", "PIECE.ANS"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Source);
    const std::string dest = root.Path + "/c" + std::to_string(++n);
    ToolResult r = RunShell(Tool("lumivox-pack") + " " + Quoted(c.Source) + " " + Quoted(dest));
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_NE(r.Output.find(c.Listed), std::string::npos) << r.Output;
    EXPECT_EQ(r.Output.find("  data "), std::string::npos) << r.Output;
    EXPECT_TRUE(fs::exists(dest + "/" + c.File));
    EXPECT_FALSE(fs::exists(dest + "/data"));
  }
}

// lumivox-view given one file of 100 MB that is no archive: refused for its size before any of
// it is copied (here a 1 MB file size limit would stop a copy).
TEST(PackEnds, ViewRefusesAHugeFileBeforeCopyingIt) {
  TempDir root;
  fs::create_directory(root / "tmp");
  const std::string huge = root / "huge.asc";
  WriteFileBytes(huge, "text\r\n");
  fs::resize_file(huge, 100u << 20);  // sparse: no disk taken
  ToolResult r =
      RunShell("trap '' XFSZ; ulimit -f 1024; env -u DISPLAY TMPDIR=" + Quoted(root / "tmp") + " " +
               Tool("lumivox-view") + " " + Quoted(huge));
  EXPECT_EQ(r.ExitCode, 1) << r.Output;
  EXPECT_NE(r.Output.find("larger than 16 MB"), std::string::npos) << r.Output;
  EXPECT_EQ(r.Output.find("cannot copy"), std::string::npos) << r.Output;
  EXPECT_TRUE(fs::is_empty(root / "tmp"));
}

// A temporary folder on a full file system (a tmpfs of 64 KB, mounted in a namespace of the
// test's own): the failure says the file system is full, never "Input/output error", and
// nothing is left there.
TEST(PackEnds, AFullTemporaryFolderIsSaidToBeFull) {
  TempDir root;
  fs::create_directory(root / "tmp");
  fs::create_directory(root / "art");
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i) + " of a long piece\r\n";
  WriteFileBytes(root / "big.asc", text);
  WriteFileBytes(root / "art/big.asc", text);
  ToolResult probe =
      RunShell("unshare -rm sh -c " + Quoted("mount -t tmpfs -o size=64k none " + root / "tmp"));
  if (probe.ExitCode != 0) {
    SKIP_WITHOUT("cannot mount a tmpfs in a namespace of its own: " + probe.Output);
  }
  for (const std::string& target : {root / "big.asc", root / "art"}) {
    SCOPED_TRACE(target);
    ToolResult r =
        RunShell("unshare -rm sh -c " +
                 Quoted("mount -t tmpfs -o size=64k none " + root / "tmp" +
                        " && env -u DISPLAY TMPDIR=" + root / "tmp" + " " +
                        std::string(LUMIVOX_BUILD_DIR) + "/lumivox-view " + target +
                        "; status=$?; echo left:; ls -A " + root / "tmp" + "; exit $status"));
    EXPECT_EQ(r.ExitCode, 1) << r.Output;
    EXPECT_NE(r.Output.find("No space left on device (the file system is full)"), std::string::npos)
        << r.Output;
    EXPECT_EQ(r.Output.find("Input/output error"), std::string::npos) << r.Output;
    EXPECT_EQ(r.Output.substr(r.Output.find("left:\n") + 6), "") << r.Output;
  }
}

}  // namespace
