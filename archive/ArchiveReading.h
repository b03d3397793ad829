// What the readers of each archive kind share while one archive and those inside it are read:
// the limits and what has been taken so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/Archive.h"

struct ArchiveReading {
  ArchiveLimits Limits;
  uint64_t TotalBytes = 0;
  size_t EntryCount = 0;
};

// Checks a declared or decoded size against the limits; false, with the reason, when over.
bool AdmitEntrySize(ArchiveReading& reading, uint64_t size, std::string& reason);
// Counts a read entry's bytes into the total.
void CountEntry(ArchiveReading& reading, uint64_t size);

// Zips read member by member from the central directory (stored, deflated and the old
// methods), the rest of a zip's members through libarchive. False when no central directory
// is found.
bool ReadZipArchive(const uint8_t* data, size_t size, ArchiveReading& reading,
                    ArchiveContents& contents);

// ARJ archives (which libarchive does not read). False when the bytes hold no ARJ main header.
bool ReadArjArchive(const uint8_t* data, size_t size, ArchiveReading& reading,
                    ArchiveContents& contents);

// Every kind libarchive reads. With `onlyNames`, only the entries of those stored names are
// taken, into `taken` in the same order (a zip's members of methods read by nothing else).
bool ReadWithLibArchive(const uint8_t* data, size_t size, ArchiveReading& reading,
                        ArchiveContents& contents);
void ReadNamedWithLibArchive(const uint8_t* data, size_t size, ArchiveReading& reading,
                             const std::vector<std::string>& names,
                             std::vector<ArchiveEntry*>& taken);

// Bytes an archive of a kind holds at an offset from its start.
struct ArchiveSignature {
  size_t Offset = 0;
  std::string_view Bytes;
};
// An archive kind, described once: its name, the first bytes that tell it (signatures, or a
// pattern where no fixed bytes do), its own reader (nullptr: libarchive reads it), and whether
// libarchive tries what that reader could not.
struct ArchiveKindRecord {
  std::string_view Name;
  std::span<const ArchiveSignature> Signatures;
  bool (*Pattern)(const uint8_t* data, size_t size) = nullptr;
  bool (*Read)(const uint8_t* data, size_t size, ArchiveReading& reading,
               ArchiveContents& contents) = nullptr;
  bool LibArchiveAfter = true;
};
std::span<const ArchiveKindRecord> ArchiveKinds();
// The kind the bytes begin as; nullptr when none.
const ArchiveKindRecord* FindArchiveKind(const uint8_t* data, size_t size);
