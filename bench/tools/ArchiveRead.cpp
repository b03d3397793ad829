// Reads an archive whole into memory, as lumivox-pack does, and says how much it read: the
// archive benchmark's own side, run as a process like the peers it is held against.
//   archive-read FILE
#include <cstdio>

#include "archive/Archive.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: archive-read FILE\n");
    return 2;
  }
  ArchiveContents contents;
  if (!ReadArchiveFile(argv[1], ArchiveLimits{}, contents)) {
    std::fprintf(stderr, "archive-read: %s\n", contents.Error.c_str());
    return 1;
  }
  size_t bytes = 0, left = 0;
  for (const ArchiveEntry& e : contents.Entries) {
    bytes += e.Bytes.size();
    left += !e.Error.empty();
  }
  std::printf("%zu entries, %zu bytes, %zu left out\n", contents.Entries.size(), bytes, left);
  return 0;
}
