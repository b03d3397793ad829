// lumivox-view TARGET: shows a folder of art, an archive of art or a single art file. TARGET is
// packed by lumivox-pack (beside this program) into a private temporary collection, lumivox
// (beside it too) is started in it, and the temporary folder is removed however the viewer
// ends: a key, a signal sent to this program (passed on to the viewer first) or a crash of the
// viewer. Killed itself (SIGKILL), this program leaves nothing behind: the viewer is hung up
// on, gives the terminal back and ends, and a guard removes the folder. Started without a terminal,
// a pack that fails is shown in a window (xmessage). The viewer's exit code is passed on; a signal
// that ended it gives 128 + the signal.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

volatile sig_atomic_t gChild = 0;
volatile sig_atomic_t gSignal = 0;

void PassOn(int signal) {
  gSignal = signal;
  if (gChild > 0) kill(pid_t(gChild), signal);
}

const int kPassedSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

void CatchSignals() {
  struct sigaction action {};
  action.sa_handler = PassOn;
  sigemptyset(&action.sa_mask);
  for (int s : kPassedSignals) sigaction(s, &action, nullptr);
}

void Usage() {
  std::fprintf(stderr,
               "usage: lumivox-view TARGET\n"
               "Shows TARGET (a folder of art, an archive of art or one art file) in Lumivox,\n"
               "through a temporary collection that is removed when the viewer ends.\n");
}

fs::path ProgramFolder(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0, ec);
  return self.parent_path();
}

// Runs a program in a folder (its standard output dropped when `quiet`; its standard error
// kept in `errors` as well as shown, when asked) and waits for it; the exit code, 128 + signal
// when a signal ended it, 127 when it could not start.
int Run(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
        bool quiet, std::string* errors = nullptr) {
  std::vector<char*> argv;
  std::string name = program.string();
  argv.push_back(name.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeEnds[2] = {-1, -1};
  if (errors && pipe2(pipeEnds, O_CLOEXEC) != 0) errors = nullptr;
  const pid_t self = getpid();
  pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "lumivox-view: cannot start %s: %s\n", name.c_str(), std::strerror(errno));
    if (errors) {
      close(pipeEnds[0]);
      close(pipeEnds[1]);
    }
    return 127;
  }
  if (child == 0) {
    // The viewer's own handlers take over from here.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int s : kPassedSignals) sigaction(s, &action, nullptr);
    // Should this program end without passing a signal on (SIGKILL), the child is hung up on,
    // so that the viewer gives the terminal back and ends instead of running on, orphaned. Had
    // it ended already, before the request, the child has another parent now and ends.
    if (prctl(PR_SET_PDEATHSIG, SIGHUP) != 0 || getppid() != self) _exit(128 + SIGHUP);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    if (quiet) {
      int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, STDOUT_FILENO);
    }
    if (errors) dup2(pipeEnds[1], STDERR_FILENO);
    execv(name.c_str(), argv.data());
    std::fprintf(stderr, "lumivox-view: cannot run %s: %s\n", name.c_str(), std::strerror(errno));
    _exit(127);
  }
  gChild = child;
  // A signal that came before the child was known is passed on now.
  if (gSignal) kill(child, gSignal);
  if (errors) {
    close(pipeEnds[1]);
    char buffer[4096];
    for (;;) {
      ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      errors->append(buffer, size_t(n));
      fwrite(buffer, 1, size_t(n), stderr);
    }
    close(pipeEnds[0]);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  gChild = 0;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// Started without a terminal (from the desktop entry), a failure would show nowhere: it is
// shown in a window of its own by xmessage (of the X utilities), left open until the user
// closes it. Nothing more happens where there is a terminal, no display or no xmessage.
void ShowWithoutATerminal(const std::string& title, const std::string& text) {
  if (isatty(STDERR_FILENO)) return;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return;
  pid_t child = fork();
  if (child != 0) return;  // not waited for: it outlives this program
  setsid();
  int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
  }
  std::string t = title, body = text;
  char program[] = "xmessage", titleOption[] = "-title", center[] = "-center",
       buttons[] = "-buttons", close[] = "Close:0";
  char* argv[] = {program, titleOption, t.data(), center, buttons, close, body.data(), nullptr};
  execvp(program, argv);
  _exit(127);
}

// Should this program be killed (SIGKILL, which it cannot catch), the temporary folder is still
// removed: by a child of its own that waits for the end of a pipe only this program holds (not
// passed on to the pack or the viewer), which comes however this program ends.
void GuardTemporaryFolder(const fs::path& folder) {
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  const pid_t guard = fork();
  if (guard != 0) {
    close(ends[0]);
    if (guard < 0) close(ends[1]);
    return;  // ends[1] stays open until this program ends; the guard is not waited for
  }
  close(ends[1]);
  // The terminal's signals, meant for the viewer, do not end the guard before its work.
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) signal(s, SIG_IGN);
  int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, fd);
    if (null > STDERR_FILENO) close(null);
  }
  char byte = 0;
  while (read(ends[0], &byte, 1) < 0 && errno == EINTR) {
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  _exit(0);
}

// True when `path` is `folder` or lies inside it (both canonical).
bool IsInside(const fs::path& path, const fs::path& folder) {
  auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return f == folder.end() || (std::next(f) == folder.end() && f->empty());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
    Usage();
    return argc == 2 ? 0 : 2;
  }
  fs::path target = argv[1];
  std::error_code ec;
  if (!fs::exists(target, ec)) {
    std::fprintf(stderr, "lumivox-view: %s: no such file or folder\n", argv[1]);
    return 1;
  }
  target = fs::absolute(target, ec);
  fs::path programs = ProgramFolder(argv[0]);
  fs::path pack = programs / "lumivox-pack", viewer = programs / "lumivox";

  CatchSignals();
  // The first place for temporary files that is not inside TARGET (lumivox-pack never writes
  // into its source).
  std::vector<std::string> bases;
  for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
    const char* value = std::getenv(name);
    if (value && *value) bases.push_back(value);
  }
  bases.insert(bases.end(), {"/tmp", "/var/tmp", "/dev/shm"});
  std::string pattern;
  for (const std::string& base : bases) {
    fs::path real = fs::weakly_canonical(base, ec);
    if (ec || !fs::is_directory(real, ec)) continue;
    if (fs::is_directory(target, ec) && IsInside(real, fs::weakly_canonical(target, ec))) continue;
    pattern = (real / "lumivox-view-XXXXXX").string();
    if (mkdtemp(pattern.data())) break;
    pattern.clear();
  }
  if (pattern.empty()) {
    std::fprintf(stderr, "lumivox-view: cannot make a temporary folder outside %s\n", argv[1]);
    return 1;
  }
  fs::path temporary = pattern;  // made 0700: private to this user
  fs::path collection = temporary / "collection";
  GuardTemporaryFolder(temporary);

  int code = 0;
  if (!gSignal) {
    // The pack's listing is for a collection kept; what went wrong still shows. A single file
    // is packed where it is (lumivox-pack reads no file larger than art can be).
    // Its errors are kept to be shown where there is no terminal (where there is one, its
    // progress line goes there as it is).
    std::string errors;
    const bool terminal = isatty(STDERR_FILENO);
    code =
        Run(pack, {target.string(), collection.string()}, {}, true, terminal ? nullptr : &errors);
    if (code != 0) {
      std::string line = std::string("lumivox-view: lumivox-pack could not pack ") + argv[1];
      std::fprintf(stderr, "%s\n", line.c_str());
      const std::string shown = fs::path(argv[1]).filename().string();
      ShowWithoutATerminal("Lumivox cannot show " + shown,
                           "Lumivox cannot show " + std::string(argv[1]) + ":\n\n" + errors);
    }
  }
  if (code == 0 && !gSignal) code = Run(viewer, {}, collection, false);
  if (gSignal && code == 0) code = 128 + gSignal;

  fs::remove_all(temporary, ec);
  if (ec) {
    std::fprintf(stderr, "lumivox-view: cannot remove %s: %s\n", temporary.c_str(),
                 ec.message().c_str());
  }
  return code;
}
