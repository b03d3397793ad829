// Arbitrary bytes through the whole archive reader (zips by their directory and the old
// methods, ARJ by its headers and methods, every other kind through libarchive, inner archives)
// under small limits. Every entry read has a clean relative name and fits the limits; every
// entry left out has a reason and no buffer at all; the buffers kept (their capacity, not only
// their sizes) and the count of entries stay within the limits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive/Archive.h"

namespace {

void Fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "fuzz_archive: %s: %s\n", what, path.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  ArchiveLimits limits;
  limits.MaxEntryBytes = 1 << 20;
  limits.MaxTotalBytes = 4 << 20;
  limits.MaxEntries = 1000;
  ArchiveContents contents;
  ReadArchive(data, size, limits, contents);
  uint64_t total = 0;
  if (contents.Entries.size() > limits.MaxEntries) Fail("more entries than the limit", "");
  for (const ArchiveEntry& e : contents.Entries) {
    if (!e.Error.empty()) {
      if (e.Bytes.capacity() != 0) Fail("an entry left out holds a buffer", e.Path);
      continue;
    }
    if (e.Bytes.capacity() > limits.MaxEntryBytes) Fail("an entry's buffer over the limit", e.Path);
    total += e.Bytes.capacity();
    if (e.Path.empty() || e.Path[0] == '/') Fail("an empty or absolute name", e.Path);
    std::string part;
    for (size_t i = 0; i <= e.Path.size(); ++i) {
      char c = i < e.Path.size() ? e.Path[i] : '/';
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) Fail("a control character", e.Path);
      if (c == '\\') Fail("a backslash", e.Path);
      if (c != '/') {
        part += c;
        continue;
      }
      if (part.empty() || part == "." || part == "..") Fail("a bad part", e.Path);
      part.clear();
    }
  }
  if (total > limits.MaxTotalBytes) Fail("the buffers kept over the limit on the whole", "");
  return 0;
}
