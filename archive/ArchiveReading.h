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
  // Bytes of the entries taken and of the buffers the entries that failed had been given: what
  // the reading has cost, against the limit on the whole.
  uint64_t TotalBytes = 0;
  uint64_t DiscardedBytes = 0;  // refused entries' data decoded and dropped
  size_t EntryCount = 0;        // entries kept, read or left out
  bool Stopped = false;         // a limit on the whole was reached: nothing more is taken
};

// Checks a declared or decoded size against the limits; false, with the reason, when over.
// Over the limit on the whole, the reading stops (the reason then says the rest is not read:
// the archive's Error, which follows "the rest of the archive: " in the pack's listing).
bool AdmitEntrySize(ArchiveReading& reading, uint64_t size, std::string& reason);
// True while the archive may hold another entry; false at the entry limit or once the reading
// has stopped, the archive's Error then saying so (one line, however many entries follow).
bool RoomForEntry(ArchiveReading& reading, ArchiveContents& contents);
// An entry's bytes settled: a left-out entry's buffer counted and freed, a read one's counted
// and held without spare room.
void SettleEntry(ArchiveReading& reading, ArchiveEntry& entry);
// Settles the entry and keeps it (read or left out) in the contents; after a stop it is dropped
// and its reason, the stop's, becomes the archive's Error.
void KeepEntry(ArchiveReading& reading, ArchiveContents& contents, ArchiveEntry&& entry);
// Frees a buffer with its capacity (clear() keeps it).
void FreeBytes(std::vector<uint8_t>& bytes);

// Zips read member by member from the central directory (stored, deflated and the old
// methods), the rest of a zip's members through libarchive. False when no central directory
// is found.
bool ReadZipArchive(const uint8_t* data, size_t size, ArchiveReading& reading,
                    ArchiveContents& contents);

// ARJ archives (which libarchive does not read). False when the bytes hold no ARJ main header.
bool ReadArjArchive(const uint8_t* data, size_t size, ArchiveReading& reading,
                    ArchiveContents& contents);

// Every kind libarchive reads.
bool ReadWithLibArchive(const uint8_t* data, size_t size, ArchiveReading& reading,
                        ArchiveContents& contents);
// Only the entries of those stored names, into `taken` in the same order (a zip's members of
// methods read by nothing else); which were reached. At a limit on the whole the reading stops:
// the entry that reached it is not taken, and `stopped` says why.
std::vector<bool> ReadNamedWithLibArchive(const uint8_t* data, size_t size, ArchiveReading& reading,
                                          const std::vector<std::string>& names,
                                          std::vector<ArchiveEntry*>& taken, std::string& stopped);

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
