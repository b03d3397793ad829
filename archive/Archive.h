// Reading an archive (zip, 7z, rar, lha/lzh, arj, tar and its compressions) into entries in
// memory: nothing is ever written to disk. Names that would leave a folder (`..`, absolute
// paths), links and devices are refused; every entry and the whole are capped in size against
// archive bombs; archives inside the archive are opened to a fixed depth; an entry whose CRC is
// wrong or that needs a password is reported and left out, and the rest is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ArchiveLimits {
  uint64_t MaxEntryBytes = uint64_t(64) << 20;
  uint64_t MaxTotalBytes = uint64_t(256) << 20;
  int MaxDepth = 3;  // how many archives deep entries are taken from; 1 opens no inner ones
  size_t MaxEntries = 20000;
};

struct ArchiveEntry {
  // Relative, '/'-separated, UTF-8, without control characters, no part over 255 bytes; an
  // entry of an archive inside the archive is named "INNER/NAME".
  std::string Path;
  std::vector<uint8_t> Bytes;
  std::string Error;  // why the entry was left out (Bytes then empty); empty when it was read
  std::string Note;   // what was changed to read it (a name cleaned), else empty
};

struct ArchiveContents {
  std::string Kind;  // "zip", "7-Zip", "RAR", ... as the reader names it
  std::vector<ArchiveEntry> Entries;
  // Why the archive could not be read to its end (truncated, unknown, over the limits); the
  // entries before that point are kept.
  std::string Error;
};

// True when the bytes begin as an archive this reader opens.
bool LooksLikeArchive(const uint8_t* data, size_t size);

// False when the bytes are no archive at all (contents.Error says why); true otherwise, even
// when some entries or the archive's end could not be read.
bool ReadArchive(const uint8_t* data, size_t size, const ArchiveLimits& limits,
                 ArchiveContents& contents);
bool ReadArchiveFile(const std::string& path, const ArchiveLimits& limits,
                     ArchiveContents& contents);
