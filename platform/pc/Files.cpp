// Files and the directory search on the host's file system. Names are matched without regard
// to letter case (an exact match wins; among case-variants the first in name order; in a folder
// that cannot be listed, the usual spellings of the name), nothing that could block is ever
// opened, and failures map to DOS error numbers.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/DirSearch.h"
#include "platform/Files.h"
#include "platform/pc/Host.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Signals.h"

namespace {

constexpr uint32_t kLongestReadPart = 1 << 20;

uint8_t FoldChar(char c) {
  uint8_t b = static_cast<uint8_t>(c);
  return (b >= 'a' && b <= 'z') ? static_cast<uint8_t>(b - 32) : b;
}

bool FoldedLess(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    uint8_t x = FoldChar(a[i]), y = FoldChar(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // case-variants: a stable order among them
}

bool FoldedEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldChar(a[i]) != FoldChar(b[i])) return false;
  }
  return true;
}

struct DirectoryEntry {
  std::string Name;
  unsigned char Type = DT_UNKNOWN;  // as the listing tells it, without a look at the file
};

// The entries of the current directory in folded order; false when it cannot be listed.
bool ListDirectory(std::vector<DirectoryEntry>& entries) {
  entries.clear();
  DIR* dir = opendir(".");
  if (!dir) return false;
  while (dirent* e = readdir(dir)) entries.push_back({e->d_name, e->d_type});
  closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return FoldedLess(a.Name, b.Name);
  });
  return true;
}

// The name's part before its last dot and the rest, each as given, in small letters, in
// capitals and capitalised: the spellings a file of a folder that cannot be listed is looked
// for by, the one given first.
std::vector<std::string> CaseVariants(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) dot = name.size();
  auto spellings = [](const std::string& part) {
    std::string lower = part, upper = part, capital;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    for (char& c : upper) c = static_cast<char>(FoldChar(c));
    capital = lower;
    for (char& c : capital) {
      if (c != '.') {
        c = static_cast<char>(FoldChar(c));
        break;
      }
    }
    return std::vector<std::string>{part, lower, upper, capital};
  };
  std::vector<std::string> variants;
  for (const std::string& stem : spellings(name.substr(0, dot))) {
    for (const std::string& extension : spellings(name.substr(dot))) {
      std::string candidate = stem + extension;
      if (std::find(variants.begin(), variants.end(), candidate) == variants.end()) {
        variants.push_back(candidate);
      }
    }
  }
  return variants;
}

std::string Resolve(const std::string& name) {
  struct stat st;
  if (lstat(name.c_str(), &st) == 0) return name;
  if (name.find('/') != std::string::npos) return name;
  std::vector<DirectoryEntry> entries;
  if (ListDirectory(entries)) {
    for (const DirectoryEntry& candidate : entries) {
      if (FoldedEqual(candidate.Name, name)) return candidate.Name;
    }
    return name;
  }
  // A folder that can be entered but not listed: the usual spellings are tried by name.
  for (const std::string& candidate : CaseVariants(name)) {
    if (lstat(candidate.c_str(), &st) == 0) return candidate;
  }
  return name;
}

uint16_t OpenError(int e) {
  switch (e) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    default:
      return 5;
  }
}

bool Matches(const char* pattern, const std::string& name) {
  std::string p = pattern;
  if (p == "*.*" || p == "*") return true;
  // A simple wildcard match without regard to case.
  size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
  while (ni < name.size()) {
    if (pi < p.size() && (p[pi] == '?' || FoldChar(p[pi]) == FoldChar(name[ni]))) {
      ++pi, ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++, mark = ni;
    } else if (star != std::string::npos) {
      pi = star + 1, ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// The searches' part of the machine's record.
FileSearchState& Search = Pc.Files;

}  // namespace

uint16_t OpenFile(const ShortString& name, FileAccess access, FileHandle& handle) {
  handle = kNoFile;
  std::string given(View(name));
  if (given.empty()) return 2;
  // Nothing that could block is ever opened: a FIFO or a device is refused by the check below,
  // and on the regular files that pass it the flag has no effect. A listed name skips the check
  // (the listing made it); should a FIFO have taken the file's place since, the flag still keeps
  // the open and its reads from waiting.
  int flags = (access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY;
  Host().AwaitFile(given.c_str());
  // The name as given first (the directory search's names are exact): a look through the
  // folder only when there is no such file.
  int fd = open(given.c_str(), flags);
  if (fd < 0 && errno == ENOENT) {
    std::string path = Resolve(given);
    if (path != given) fd = open(path.c_str(), flags);
    if (fd < 0 && path == given) errno = ENOENT;
  }
  if (fd < 0) return OpenError(errno);
  if (access == FileAccess::ReadListed) {
    handle = fd;
    return 0;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return 5;
  }
  // A file nobody may write is a read-only file, as the DOS attribute makes it: it cannot be
  // opened for writing, whoever runs the program.
  if (access == FileAccess::ReadWrite && (st.st_mode & 0222) == 0) {
    close(fd);
    return 5;
  }
  handle = fd;
  return 0;
}

uint16_t ReadFile(FileHandle handle, void* buffer, uint32_t count, uint32_t& got) {
  got = 0;
  if (handle < 0) return 6;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  while (got < count) {
    // A long read goes in parts, and a signal that came meanwhile ends the run between them.
    EndIfSignalled();
    ssize_t n = read(handle, out + got, std::min(count - got, kLongestReadPart));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EBADF ? 6 : 100;
    }
    if (n == 0) break;
    got += static_cast<uint32_t>(n);
  }
  return 0;
}

uint16_t ReadFileOnce(FileHandle handle, void* buffer, uint32_t count, uint32_t& got) {
  got = 0;
  if (handle < 0) return 6;
  EndIfSignalled();
  for (;;) {
    ssize_t n = read(handle, buffer, std::min(count, kLongestReadPart));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EBADF ? 6 : 100;
    got = static_cast<uint32_t>(n);
    return 0;
  }
}

uint16_t SeekFile(FileHandle handle, uint32_t position) {
  if (handle < 0) return 6;
  return lseek(handle, static_cast<off_t>(position), SEEK_SET) < 0 ? 100 : 0;
}

uint16_t GetFileSize(FileHandle handle, uint32_t& size) {
  size = 0;
  if (handle < 0) return 6;
  struct stat st;
  if (fstat(handle, &st) != 0) return 100;
  size = static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
  return 0;
}

uint16_t CloseFile(FileHandle handle) {
  if (handle < 0) return 6;
  return close(handle) == 0 ? 0 : 6;
}

uint16_t FindFirst(const char* pattern, uint8_t attributes, SearchRecord& record) {
  (void)attributes;  // regular files are all this search ever lists
  std::vector<std::string> names;
  std::vector<DirectoryEntry> entries;
  ListDirectory(entries);
  for (const DirectoryEntry& entry : entries) {
    const std::string& name = entry.Name;
    if (name.empty() || name[0] == '.' || name.size() > 255) continue;
    if (!Matches(pattern, name)) continue;
    // The listing says which entries are regular files; links (to be followed) and file
    // systems that do not say are looked at.
    if (entry.Type != DT_REG) {
      struct stat st;
      if (entry.Type != DT_LNK && entry.Type != DT_UNKNOWN) continue;
      if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    }
    names.push_back(name);
  }
  if (record.SearchId) Search.Searches.erase(record.SearchId);
  record.SearchId = Search.NextId++;
  record.NextIndex = 0;
  Search.Searches[record.SearchId] = std::move(names);
  return FindNext(record);
}

uint16_t FindNext(SearchRecord& record) {
  auto it = Search.Searches.find(record.SearchId);
  if (it == Search.Searches.end()) return 18;
  if (record.NextIndex >= it->second.size()) {
    Search.Searches.erase(it);
    record.SearchId = 0;
    return 18;
  }
  record.Name = it->second[record.NextIndex];
  ++record.NextIndex;
  return 0;
}
