// Temporary files renamed into place; a fixed table of their names for the signal handler, which
// may not allocate or lock.
#include "tools/lumivox-render/AtomicOutput.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// Keeps each output in a hidden temporary file until Commit renames it over the target; Discard,
// which Open, the destructor and the failure paths call, removes it. Alongside, the temporary's
// name is held in a fixed slot table shared by all outputs, which the signal handler walks to
// unlink what is unfinished. Slots are claimed atomically, so outputs on several threads can
// coexist.
constexpr int kSlots = 128;
constexpr size_t kSlotPath = 4096;
char SlotPaths[kSlots][kSlotPath];
std::atomic<bool> SlotUsed[kSlots];

// The mode new files get: 0666 less the umask, read once before any thread starts.
const mode_t kFileMode = [] {
  // The umask can be read only by setting it, hence the second call to put it back.
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}();

int TakeSlot(const std::string& path) {
  // With -1 the output still works, but the signal handler does not know its temporary file.
  if (path.empty() || path.size() >= kSlotPath) return -1;
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (!SlotUsed[i].load(std::memory_order_relaxed) &&
        SlotUsed[i].compare_exchange_strong(expected, true)) {
      // The first byte last: the handler sees a complete name or none.
      SlotPaths[i][0] = '\0';
      // Copies the rest of the name with its terminating NUL: size() - 1 characters plus one.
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
  for (int i = 0; i < kSlots; ++i) {
    if (SlotUsed[i].load() && SlotPaths[i][0]) unlink(SlotPaths[i]);
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  // The signal is blocked while its handler runs, so this one stays pending and takes the default
  // action once the handler returns.
  raise(signal);
}

std::string TemporaryPattern(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The same folder keeps the rename within one file system: "out/a.png" gives
  // "out/.a.png.XXXXXX".
  return dir + "." + name + ".XXXXXX";
}

}  // namespace

AtomicOutput::~AtomicOutput() {
  Discard();
}

void AtomicOutput::RemoveOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool AtomicOutput::Open(const std::string& path, std::string& error) {
  Discard();
  Path = path;
  std::string pattern = TemporaryPattern(path);
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  Temporary = pattern;
  Slot = TakeSlot(Temporary);
  if (fchmod(fd, kFileMode) != 0 || !(Stream = fdopen(fd, "wb"))) {
    error = std::strerror(errno);
    // Once fdopen succeeds the stream owns the descriptor; until then it must be closed here.
    if (!Stream) close(fd);
    Discard();
    return false;
  }
  return true;
}

bool AtomicOutput::Commit(std::string& error) {
  if (!Stream) {
    error = "no output open";
    return false;
  }
  const bool written = std::ferror(Stream) == 0;
  // fclose writes out what is still buffered, so its result counts as much as the earlier error
  // flag.
  const int closed = std::fclose(Stream);
  Stream = nullptr;
  if (!written || closed != 0) {
    error = std::strerror(errno ? errno : EIO);
    Discard();
    return false;
  }
  if (std::rename(Temporary.c_str(), Path.c_str()) != 0) {
    error = std::strerror(errno);
    Discard();
    return false;
  }
  // Cleared so that a later Discard does not try to unlink the renamed file's old name.
  Temporary.clear();
  ReleaseSlot(Slot);
  Slot = -1;
  return true;
}

void AtomicOutput::Discard() {
  if (Stream) std::fclose(Stream);
  Stream = nullptr;
  // Unlinked before the slot is released, so a signal in between still finds the name.
  if (!Temporary.empty()) unlink(Temporary.c_str());
  Temporary.clear();
  ReleaseSlot(Slot);
  Slot = -1;
}
