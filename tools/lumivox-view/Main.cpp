// lumivox-view TARGET: shows a folder of art, an archive of art or a single art file. TARGET is
// packed by lumivox-pack (beside this program) into a private temporary collection, lumivox
// (beside it too) is started in it, and the temporary folder is removed however the viewer
// ends: a key, a signal sent to this program (passed on to the viewer first) or a crash of the
// viewer. The viewer's exit code is passed on; a signal that ended it gives 128 + the signal.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/Archive.h"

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

// Runs a program in a folder (its standard output dropped when `quiet`) and waits for it; the
// exit code, 128 + signal when a signal ended it, 127 when it could not start.
int Run(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
        bool quiet) {
  std::vector<char*> argv;
  std::string name = program.string();
  argv.push_back(name.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "lumivox-view: cannot start %s: %s\n", name.c_str(), std::strerror(errno));
    return 127;
  }
  if (child == 0) {
    // The viewer's own handlers take over from here.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int s : kPassedSignals) sigaction(s, &action, nullptr);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    if (quiet) {
      int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, STDOUT_FILENO);
    }
    execv(name.c_str(), argv.data());
    std::fprintf(stderr, "lumivox-view: cannot run %s: %s\n", name.c_str(), std::strerror(errno));
    _exit(127);
  }
  gChild = child;
  // A signal that came before the child was known is passed on now.
  if (gSignal) kill(child, gSignal);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  gChild = 0;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// True when TARGET is one file that is no archive: it is packed from a folder of its own.
bool IsSingleArtFile(const fs::path& target) {
  std::error_code ec;
  if (!fs::is_regular_file(target, ec)) return false;
  std::ifstream in(target, std::ios::binary);
  std::vector<uint8_t> head(512);
  in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
  head.resize(size_t(in.gcount()));
  return !LooksLikeArchive(head.data(), head.size());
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

  int code = 0;
  fs::path source = target;
  if (IsSingleArtFile(target)) {
    source = temporary / "source";
    fs::create_directory(source, ec);
    if (!ec) fs::copy_file(target, source / target.filename(), ec);
    if (ec) {
      std::fprintf(stderr, "lumivox-view: cannot copy %s: %s\n", target.c_str(),
                   ec.message().c_str());
      code = 1;
    }
  }
  if (code == 0 && !gSignal) {
    // The pack's listing is for a collection kept; what went wrong still shows.
    code = Run(pack, {source.string(), collection.string()}, {}, true);
    if (code != 0) std::fprintf(stderr, "lumivox-view: lumivox-pack could not pack %s\n", argv[1]);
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
