// Read and close of the C library, with the faults a test asked for.
#include "tests/support/FileFaults.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Plain arrays: read may be called before any constructor of this file has run.
char ReadFaultPath[PATH_MAX];
long ReadFailFrom = 0;
char CloseFaultPath[PATH_MAX];

// Stores the resolved path, because IsFile compares it with the target of a /proc link. The file
// must already exist: otherwise the slot stays empty and no fault is set.
void Remember(char* slot, const std::string& path) {
  slot[0] = '\0';
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) std::snprintf(slot, PATH_MAX, "%s", resolved);
}

bool IsFile(int fd, const char* path) {
  if (!path[0]) return false;
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  // readlink adds no terminator, hence the byte held back for it.
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n < 0) return false;
  target[n] = '\0';
  return std::strcmp(target, path) == 0;
}

}  // namespace

void FailReadsFrom(const std::string& path, long failFrom) {
  Remember(ReadFaultPath, path);
  ReadFailFrom = failFrom;
}

void FailCloseOf(const std::string& path) {
  Remember(CloseFaultPath, path);
}

void ClearFileFaults() {
  ReadFaultPath[0] = '\0';
  CloseFaultPath[0] = '\0';
}

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  using ReadFunction = ssize_t (*)(int, void*, size_t);
  // This definition hides the library's read, so RTLD_NEXT looks up the one behind it.
  static ReadFunction real = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
  if (IsFile(fd, ReadFaultPath)) {
    long position = static_cast<long>(lseek(fd, 0, SEEK_CUR));
    if (position >= ReadFailFrom) {
      errno = EIO;
      return -1;
    }
    // Cuts the read short at the fault: failing from 100, a read of 64 at 90 gets at most 10
    // bytes, and the next one at 100 fails.
    count = std::min(count, static_cast<size_t>(ReadFailFrom - position));
  }
  return real(fd, buffer, count);
}

extern "C" int close(int fd) {
  using CloseFunction = int (*)(int);
  static CloseFunction real = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "close"));
  // Checked before closing, while the descriptor still has its /proc link.
  bool fail = IsFile(fd, CloseFaultPath);
  int result = real(fd);
  // The descriptor is really closed even when EIO is reported; a genuine failure keeps its own
  // errno.
  if (fail && result == 0) {
    errno = EIO;
    return -1;
  }
  return result;
}
