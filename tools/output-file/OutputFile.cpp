// Temporary files renamed into place over nothing or a regular file; a fixed table of their names
// for the signal handler, which may not allocate or lock.
#include "tools/output-file/OutputFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// One slot a temporary file open at once; more at once are refused.
constexpr int kSlots = 1024;
constexpr size_t kSlotPath = 4096;
char SlotPaths[kSlots][kSlotPath];
std::atomic<bool> SlotUsed[kSlots];

// The mode new files get: 0666 less the umask, read once before any thread starts.
const mode_t kFileMode = [] {
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}();

int TakeSlot(const std::string& path) {
  if (path.empty() || path.size() >= kSlotPath) return -1;
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (!SlotUsed[i].load(std::memory_order_relaxed) &&
        SlotUsed[i].compare_exchange_strong(expected, true)) {
      // The first byte last: the handler sees a complete name or none.
      SlotPaths[i][0] = '\0';
      std::memcpy(SlotPaths[i] + 1, path.c_str() + 1, path.size());
      std::atomic_signal_fence(std::memory_order_seq_cst);
      SlotPaths[i][0] = path[0];
      return i;
    }
  }
  return -1;
}

void ReleaseSlot(int slot) {
  if (slot < 0) return;
  SlotPaths[slot][0] = '\0';
  SlotUsed[slot].store(false);
}

void RemoveAndEnd(int signal) {
  const int saved = errno;
  for (int i = 0; i < kSlots; ++i) {
    if (SlotUsed[i].load() && SlotPaths[i][0]) unlink(SlotPaths[i]);
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  // Delivered, as the default action, when the handler returns (the signal is blocked in it).
  raise(signal);
  errno = saved;
}

// The signals whose default action ends the process and that come from outside it (or from
// abort): the faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL) are left to their
// default and to the sanitizers, SIGTRAP and SIGSYS to debuggers and seccomp.
const int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGALRM,
                              SIGUSR1, SIGUSR2, SIGXCPU,   SIGXFSZ, SIGABRT, SIGVTALRM,
                              SIGPROF, SIGIO,   SIGSTKFLT, SIGPWR};

// A hidden name beside path, ".NAME.XXXXXX" with six random letters and digits.
std::string TemporaryName(const std::string& path) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<uint64_t> counter{0};
  uint64_t bits = 0;
  if (getentropy(&bits, sizeof bits) != 0) bits = 0;
  bits ^= (static_cast<uint64_t>(getpid()) << 32) ^ counter.fetch_add(1) * 0x9E3779B97F4A7C15ull;
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string result = dir + "." + name + ".";
  for (int i = 0; i < 6; ++i, bits /= 62) result += kLetters[bits % 62];
  return result;
}

bool IsInput(const struct stat& st, const std::vector<FileIdentity>& inputs) {
  for (const FileIdentity& in : inputs) {
    if (in.Device == st.st_dev && in.Inode == st.st_ino) return true;
  }
  return false;
}

// Empty when a file of this kind may be replaced; else why not.
std::string Refusal(const struct stat& st, const std::vector<FileIdentity>& inputs) {
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (IsInput(st, inputs)) return "is an input of this run: left as it is";
  if (S_ISREG(st.st_mode)) return "";
  const char* kind = S_ISFIFO(st.st_mode)                         ? "a FIFO"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                     : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                                  : "not a regular file";
  return std::string("is ") + kind + ", not a regular file: left as it is";
}

// The file to write for path: path itself, or the end of its chain of links. Empty, with the
// reason, when path may not be written.
std::string ResolveTarget(const std::string& path, const std::vector<FileIdentity>& inputs,
                          std::string& error) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return path;  // a new name (a missing folder shows at the temporary)
    error = std::strerror(errno);
    return "";
  }
  std::string target = path;
  if (S_ISLNK(st.st_mode)) {
    if (stat(path.c_str(), &st) != 0) {
      error = "is a link to nothing: left as it is";
      return "";
    }
    char* real = realpath(path.c_str(), nullptr);
    if (!real) {
      error = std::strerror(errno);
      return "";
    }
    target = real;
    std::free(real);
  }
  error = Refusal(st, inputs);
  return error.empty() ? target : "";
}

}  // namespace

bool IdentifyFile(const std::string& path, FileIdentity& identity) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  identity = {st.st_dev, st.st_ino};
  return true;
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::RemoveOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  sigfillset(&action.sa_mask);
  auto install = [&](int signal) {
    struct sigaction old {};
    // A signal ignored by whoever started the tool (nohup, a shell's trap) stays ignored.
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    sigaction(signal, &action, nullptr);
  };
  for (int signal : kEndingSignals) install(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal);
}

bool OutputFile::Open(const std::string& path, std::string& error,
                      const std::vector<FileIdentity>& inputs) {
  Discard();
  Inputs = inputs;
  Target = ResolveTarget(path, inputs, error);
  if (Target.empty()) return false;
  // A file replaced keeps its permissions, as one written over would.
  mode_t mode = kFileMode;
  struct stat st {};
  if (stat(Target.c_str(), &st) == 0) mode = st.st_mode & 07777;
  // The name is in the signal handler's table before the file exists: a signal that comes as
  // the file appears finds its name there.
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    Temporary = TemporaryName(Target);
    Slot = TakeSlot(Temporary);
    if (Slot < 0) {
      error = Temporary.size() >= kSlotPath ? std::strerror(ENAMETOOLONG)
                                            : "too many files written at once";
      Temporary.clear();
      return false;
    }
    fd = open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      const int failure = errno;
      ReleaseSlot(Slot);
      Slot = -1;
      Temporary.clear();
      if (failure != EEXIST) {
        error = std::strerror(failure);
        return false;
      }
    }
  }
  if (fd < 0) {
    error = std::strerror(EEXIST);
    return false;
  }
  if (fchmod(fd, mode) != 0 || !(Stream = fdopen(fd, "wb"))) {
    error = std::strerror(errno);
    if (!Stream) close(fd);
    Discard();
    return false;
  }
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (!Stream) {
    error = "no output open";
    return false;
  }
  const bool written = std::ferror(Stream) == 0;
  const int closed = std::fclose(Stream);
  Stream = nullptr;
  if (!written || closed != 0) {
    error = std::strerror(errno ? errno : EIO);
    Discard();
    return false;
  }
  // What stands at the destination now, in case it changed while the file was written.
  struct stat st {};
  if (lstat(Target.c_str(), &st) == 0 && !(error = Refusal(st, Inputs)).empty()) {
    Discard();
    return false;
  }
  if (std::rename(Temporary.c_str(), Target.c_str()) != 0) {
    error = std::strerror(errno);
    Discard();
    return false;
  }
  Temporary.clear();
  ReleaseSlot(Slot);
  Slot = -1;
  return true;
}

void OutputFile::Discard() {
  if (Stream) std::fclose(Stream);
  Stream = nullptr;
  if (!Temporary.empty()) unlink(Temporary.c_str());
  Temporary.clear();
  ReleaseSlot(Slot);
  Slot = -1;
}
