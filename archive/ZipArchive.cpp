// A zip's members read from its central directory: stored and deflated members with libdeflate,
// shrunk, reduced and imploded ones with the old-method decoders, any other method through
// libarchive; every member's CRC checked against the directory's.
#include <libdeflate.h>

#include <memory>

#include "archive/ArchiveReading.h"
#include "archive/EntryName.h"
#include "archive/ZipDirectory.h"
#include "archive/legacy/OldZip.h"

namespace {

// The most a deflate stream can grow by: a length code of 258 bytes costs at least a bit and a
// quarter of data, and a stored block's header is 5 bytes in 65,535.
constexpr size_t kDeflateGrowth = 1032;

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Inflates the member whole into a buffer of its stated size. A stated size that the data
// cannot reach is refused before anything is allocated, so that a damaged member claiming
// megabytes costs nothing.
bool Inflate(const uint8_t* data, size_t size, size_t expected, std::vector<uint8_t>& out,
             std::string& reason) {
  out.clear();
  if (size < SIZE_MAX / kDeflateGrowth - 1024 && size * kDeflateGrowth + 1024 < expected) {
    reason = "deflated data of " + std::to_string(size) + " bytes cannot hold the stated " +
             std::to_string(expected);
    return false;
  }
  static thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) {
    reason = "no memory to inflate";
    return false;
  }
  out.resize(expected);
  size_t produced = 0;
  libdeflate_result result = libdeflate_deflate_decompress_ex(
      decompressor.get(), data, size, out.data(), expected, nullptr, &produced);
  if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
    reason = "deflated data hold more than the stated size";
    return false;
  }
  if (result != LIBDEFLATE_SUCCESS) {
    reason = "deflated data are damaged or cut short";
    return false;
  }
  if (produced != expected) {
    reason = "deflated data hold " + std::to_string(produced) + " bytes, not the stated " +
             std::to_string(expected);
    return false;
  }
  return true;
}

std::string Hex(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace

bool ReadZipArchive(const uint8_t* data, size_t size, ArchiveReading& reading,
                    ArchiveContents& contents) {
  std::vector<ZipMember> members;
  if (!ReadZipDirectory(data, size, members, contents.Error)) return false;
  contents.Kind = "zip";
  contents.Entries.reserve(members.size());
  std::vector<std::string> otherNames;
  std::vector<size_t> otherEntries;
  for (const ZipMember& m : members) {
    if (m.IsDirectory()) continue;
    if (!RoomForEntry(reading, contents)) break;
    ArchiveEntry entry;
    std::string clean;
    if (!CleanEntryName(m.Name, clean, entry.Error, entry.Note)) {
      entry.Path = m.Utf8Name ? m.Name : Cp437NameToUtf8(m.Name);
      KeepEntry(reading, contents, std::move(entry));
      continue;
    }
    entry.Path = m.Utf8Name ? clean : Cp437NameToUtf8(clean);
    if (m.IsLinkOrDevice()) {
      entry.Error = "link or device refused";
    } else if (m.Encrypted()) {
      entry.Error = "password-protected, left out";
    } else if (!m.DataError.empty()) {
      entry.Error = m.DataError;
    } else if (AdmitEntrySize(reading, m.Size, entry.Error)) {
      const uint8_t* packed = data + m.DataOffset;
      size_t packedSize = size_t(m.CompressedSize);
      size_t expected = size_t(m.Size);
      bool decoded = false;
      if (m.Method == 0) {
        if (packedSize != expected) {
          entry.Error = "stored member whose sizes differ";
        } else {
          entry.Bytes.assign(packed, packed + packedSize);
          decoded = true;
        }
      } else if (m.Method == 8) {
        decoded = Inflate(packed, packedSize, expected, entry.Bytes, entry.Error);
      } else if (IsOldZipMethod(m.Method)) {
        decoded =
            DecodeOldZip(m.Method, m.Flags, packed, packedSize, expected, entry.Bytes, entry.Error);
      } else {
        otherNames.push_back(m.Name);
        otherEntries.push_back(contents.Entries.size());
        entry.Error = "compression method " + std::to_string(m.Method) + " not supported";
      }
      if (decoded) {
        uint32_t crc = libdeflate_crc32(0, entry.Bytes.data(), entry.Bytes.size());
        if (crc != m.Crc) {
          entry.Error = "CRC wrong (stored " + Hex(m.Crc) + ", read " + Hex(crc) + "), left out";
        }
      }
    }
    KeepEntry(reading, contents, std::move(entry));
    if (reading.Stopped) break;
  }
  if (!otherNames.empty() && !reading.Stopped) {
    std::vector<ArchiveEntry*> taken;
    for (size_t i : otherEntries) taken.push_back(&contents.Entries[i]);
    std::string stopped;
    std::vector<bool> done =
        ReadNamedWithLibArchive(data, size, reading, otherNames, taken, stopped);
    if (!stopped.empty()) {
      // The members still to be read when the reading stopped go, and one line says why.
      std::vector<bool> unread(contents.Entries.size(), false);
      for (size_t k = 0; k < otherEntries.size(); ++k) unread[otherEntries[k]] = !done[k];
      std::vector<ArchiveEntry> kept;
      for (size_t i = 0; i < contents.Entries.size(); ++i) {
        if (!unread[i]) kept.push_back(std::move(contents.Entries[i]));
      }
      contents.Entries = std::move(kept);
      if (contents.Error.empty()) contents.Error = stopped;
    }
  }
  return true;
}
