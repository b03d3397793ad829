// The staging folder and its removal, in the run's flow and in a signal handler. The handler
// may run at any moment, so what it uses is set up before and is safe there: the folder's open
// descriptor and its parent's, and the system calls that list (getdents64) and unlink by them.
// It removes whatever the folder holds, the file being written included, since only this run
// writes into a folder it made.
#include "tools/lumivox-pack/Staging.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace fs = std::filesystem;

namespace {

// The folder as the handler sees it: both descriptors, or -1 when there is none to remove.
volatile sig_atomic_t gFolderFd = -1, gParentFd = -1;
char gLeaf[256];  // the folder's name in its parent

// The signals whose default action ends the process.
const int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                              SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                              SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                              SIGPROF, SIGIO,   SIGPWR,    SIGSYS};

struct LinuxDirent64 {
  uint64_t Inode;
  int64_t Offset;
  unsigned short Length;
  unsigned char Type;
  char Name[1];
};

// Unlinks every file in the folder, then the folder: only system calls.
void RemoveFolderNow(int folder, int parent, const char* leaf) {
  alignas(8) char buffer[4096];
  for (;;) {
    long n = syscall(SYS_getdents64, folder, buffer, sizeof buffer);
    if (n <= 0) break;
    bool removed = false;
    for (long at = 0; at < n;) {
      const auto* d = reinterpret_cast<const LinuxDirent64*>(buffer + at);
      at += d->Length;
      if (d->Name[0] == '.' && (d->Name[1] == 0 || (d->Name[1] == '.' && d->Name[2] == 0)))
        continue;
      removed |= unlinkat(folder, d->Name, 0) == 0;
    }
    // The listing goes on from where it was; once a round removes nothing it is at its end.
    if (!removed) break;
    lseek(folder, 0, SEEK_SET);
  }
  unlinkat(parent, leaf, AT_REMOVEDIR);
}

void EndBySignal(int signal) {
  int folder = gFolderFd, parent = gParentFd;
  if (folder >= 0 && parent >= 0) {
    gFolderFd = -1;
    RemoveFolderNow(folder, parent, gLeaf);
  }
  // The run ends as the signal would have ended it.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndingSignals) sigaddset(&set, s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
  return set;
}

// The ending signals held back while a block runs.
struct HeldSignals {
  sigset_t Before;
  HeldSignals() {
    sigset_t set = EndingSignals();
    sigprocmask(SIG_BLOCK, &set, &Before);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &Before, nullptr); }
};

// A write's failure as the user reads it: a full disk said to be full.
std::string ReasonOf(int error) {
  std::string reason = std::strerror(error);
  if (error == ENOSPC) reason += " (the file system is full)";
  return reason;
}

}  // namespace

void RemoveStagingOnSignals() {
  auto take = [](int s) {
    struct sigaction old {};
    if (sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;  // nohup, trap ''
    struct sigaction action {};
    action.sa_handler = EndBySignal;
    action.sa_mask = EndingSignals();  // one removal at a time
    sigaction(s, &action, nullptr);
  };
  for (int s : kEndingSignals) take(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) take(s);
}

Staging::~Staging() {
  if (!Kept_) Remove();
}

void Staging::Remove() {
  HeldSignals held;
  if (gFolderFd >= 0) {
    close(gFolderFd);
    close(gParentFd);
    gFolderFd = -1;
    gParentFd = -1;
  }
  if (Folder_.empty()) return;
  for (const std::string& n : Names_) unlink((Folder_ / n).c_str());
  rmdir(Folder_.c_str());
  Folder_.clear();
}

bool Staging::Make(const fs::path& dest, std::string& error) {
  fs::path parent = dest.parent_path().empty() ? fs::path(".") : dest.parent_path();
  std::error_code ec;
  fs::create_directories(parent, ec);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string leaf = ".";
    leaf += dest.filename().string();
    leaf += ".lumivox-pack-";
    leaf += std::to_string(getpid());
    leaf += "-";
    leaf += std::to_string(attempt);
    if (leaf.size() >= sizeof gLeaf)
      leaf = ".lumivox-pack-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fs::path folder = parent / leaf;
    // Made and known to the handler in one step, so that no signal finds it unknown.
    HeldSignals held;
    if (mkdir(folder.c_str(), 0755) == 0) {
      Folder_ = folder;
      int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (parentFd < 0 || folderFd < 0) {
        error = "cannot open " + folder.string() + ": " + std::strerror(errno);
        if (parentFd >= 0) close(parentFd);
        if (folderFd >= 0) close(folderFd);
        rmdir(folder.c_str());
        Folder_.clear();
        return false;
      }
      std::memcpy(gLeaf, leaf.c_str(), leaf.size() + 1);
      gParentFd = parentFd;
      gFolderFd = folderFd;
      return true;
    }
    if (errno != EEXIST) {
      error = "cannot write into " + parent.string() + ": " + std::strerror(errno);
      return false;
    }
  }
  error = "cannot make a temporary folder in " + parent.string();
  return false;
}

bool Staging::Write(const std::string& name, const std::string& bytes, std::string& error) {
  const fs::path path = Folder_ / name;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = ReasonOf(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = ReasonOf(n < 0 ? errno : ENOSPC);
      close(fd);
      unlink(path.c_str());  // made by this call: nothing half-written stays
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) {
    error = ReasonOf(errno);
    unlink(path.c_str());
    return false;
  }
  Names_.push_back(name);
  return true;
}

bool Staging::MoveInto(const fs::path& dest, std::string& error) {
  HeldSignals held;
  if (renameat2(AT_FDCWD, Folder_.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0) {
    Kept_ = true;
    close(gFolderFd);
    close(gParentFd);
    gFolderFd = -1;
    gParentFd = -1;
    return true;
  }
  if (errno != EEXIST && errno != ENOTEMPTY) {
    error = "cannot move the collection into " + dest.string() + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::string> moved;
  for (const std::string& n : Names_) {
    if (renameat2(AT_FDCWD, (Folder_ / n).c_str(), AT_FDCWD, (dest / n).c_str(),
                  RENAME_NOREPLACE) != 0) {
      error = (dest / n).string() + (errno == EEXIST ? " appeared meanwhile; nothing written"
                                                     : std::string(": ") + std::strerror(errno));
      for (const std::string& m : moved) {
        renameat2(AT_FDCWD, (dest / m).c_str(), AT_FDCWD, (Folder_ / m).c_str(), RENAME_NOREPLACE);
      }
      return false;
    }
    moved.push_back(n);
  }
  // Every file moved: the folder left is empty and goes.
  Names_.clear();
  return true;
}
