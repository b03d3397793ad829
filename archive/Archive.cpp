// Reading an archive: the kind told from its first bytes by the table of kinds
// (ArchiveKinds.cpp) and read by that kind's reader, then the archives found inside opened in
// turn up to the depth limit.
#include "archive/Archive.h"

#include <algorithm>
#include <fstream>

#include "archive/ArchiveReading.h"

namespace {

bool ReadAt(const uint8_t* data, size_t size, int depth, ArchiveReading& reading,
            ArchiveContents& contents) {
  contents = ArchiveContents{};
  bool read = false;
  // Bytes of no kind the table knows are still offered to libarchive, which reads more.
  const ArchiveKindRecord* kind = FindArchiveKind(data, size);
  if (kind && kind->Read) read = kind->Read(data, size, reading, contents);
  if (!read && (!kind || kind->LibArchiveAfter)) {
    std::string ownError = contents.Error;
    contents = ArchiveContents{};
    read = ReadWithLibArchive(data, size, reading, contents);
    if (!ownError.empty()) contents.Error = ownError + (read ? "; read as far as it goes" : "");
  }
  if (!read) return false;

  // Archives inside: their entries take the inner archive's place, named under it.
  std::vector<ArchiveEntry> entries;
  for (ArchiveEntry& entry : contents.Entries) {
    if (!entry.Error.empty() || !LooksLikeArchive(entry.Bytes.data(), entry.Bytes.size())) {
      entries.push_back(std::move(entry));
      continue;
    }
    if (depth >= reading.Limits.MaxDepth) {
      entry.Note =
          "an archive inside " + std::to_string(depth) + " archives, not opened (the limit)";
      entries.push_back(std::move(entry));
      continue;
    }
    // After a stop the archives inside are not opened: the stop's line says the rest is not
    // read.
    if (reading.Stopped) continue;
    ArchiveContents inner;
    if (!ReadAt(entry.Bytes.data(), entry.Bytes.size(), depth + 1, reading, inner)) {
      entries.push_back(std::move(entry));
      continue;
    }
    FreeBytes(entry.Bytes);  // its entries hold what it held
    for (ArchiveEntry& e : inner.Entries) {
      e.Path = entry.Path + "/" + e.Path;
      entries.push_back(std::move(e));
    }
    if (!inner.Error.empty()) {
      ArchiveEntry failed;
      failed.Path = entry.Path;
      failed.Error = inner.Error;
      entries.push_back(std::move(failed));
    }
  }
  contents.Entries = std::move(entries);
  return true;
}

}  // namespace

bool AdmitEntrySize(ArchiveReading& reading, uint64_t size, std::string& reason) {
  if (size > reading.Limits.MaxEntryBytes) {
    reason = "entry of " + std::to_string(size) + " bytes, over the limit of " +
             std::to_string(reading.Limits.MaxEntryBytes) + " bytes for one entry";
    return false;
  }
  if (size >
      reading.Limits.MaxTotalBytes - std::min(reading.TotalBytes, reading.Limits.MaxTotalBytes)) {
    reason = "not read, over the limit of " + std::to_string(reading.Limits.MaxTotalBytes) +
             " bytes unpacked for the whole archive";
    reading.Stopped = true;
    return false;
  }
  return true;
}

bool RoomForEntry(ArchiveReading& reading, ArchiveContents& contents) {
  if (!reading.Stopped && reading.EntryCount < reading.Limits.MaxEntries) return true;
  if (!reading.Stopped && contents.Error.empty()) {
    contents.Error =
        "not read, over the limit of " + std::to_string(reading.Limits.MaxEntries) + " entries";
  }
  reading.Stopped = true;
  return false;
}

void FreeBytes(std::vector<uint8_t>& bytes) {
  std::vector<uint8_t>().swap(bytes);
}

void SettleEntry(ArchiveReading& reading, ArchiveEntry& entry) {
  if (!entry.Error.empty()) {
    reading.TotalBytes += entry.Bytes.capacity();
    FreeBytes(entry.Bytes);
    return;
  }
  if (entry.Bytes.capacity() > entry.Bytes.size()) entry.Bytes.shrink_to_fit();
  reading.TotalBytes += entry.Bytes.size();
}

void KeepEntry(ArchiveReading& reading, ArchiveContents& contents, ArchiveEntry&& entry) {
  SettleEntry(reading, entry);
  if (reading.Stopped) {
    if (contents.Error.empty()) contents.Error = entry.Error;
    return;
  }
  ++reading.EntryCount;
  contents.Entries.push_back(std::move(entry));
}

bool ReadArchive(const uint8_t* data, size_t size, const ArchiveLimits& limits,
                 ArchiveContents& contents) {
  ArchiveReading reading;
  reading.Limits = limits;
  return ReadAt(data, size, 1, reading, contents);
}

bool ReadArchiveFile(const std::string& path, const ArchiveLimits& limits,
                     ArchiveContents& contents) {
  contents = ArchiveContents{};
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    contents.Error = "cannot open " + path;
    return false;
  }
  // The stream was opened at its end, so this position is the file's length. A failure gives -1,
  // which has to be caught before the cast to unsigned.
  std::streamoff length = in.tellg();
  // A compressed archive holds at most the total limit; the file itself is capped alike.
  if (length < 0 || uint64_t(length) > limits.MaxTotalBytes) {
    contents.Error =
        path + " is larger than the limit of " + std::to_string(limits.MaxTotalBytes) + " bytes";
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) {
    contents.Error = "cannot read " + path;
    return false;
  }
  return ReadArchive(bytes.data(), bytes.size(), limits, contents);
}
