// A zip's members read from its central directory: stored and deflated members with zlib,
// shrunk, reduced and imploded ones with the old-method decoders, any other method through
// libarchive; every member's CRC checked against the directory's.
#include <zlib.h>

#include "archive/ArchiveReading.h"
#include "archive/EntryName.h"
#include "archive/ZipDirectory.h"
#include "archive/legacy/OldZip.h"

namespace {

// The most a deflate stream can grow by: a length code of 258 bytes costs at least a bit and a
// quarter of data, and a stored block's header is 5 bytes in 65,535.
constexpr size_t kDeflateGrowth = 1032;

// Inflates into `out` as the data arrive, with the CRC taken a piece at a time while the piece
// is still in the cache. The buffer is given at most what the data can hold, however large the
// stated size, so that a damaged member claiming megabytes costs little.
bool Inflate(const uint8_t* data, size_t size, size_t expected, std::vector<uint8_t>& out,
             uint32_t& crc, std::string& reason) {
  out.clear();
  size_t room = size < SIZE_MAX / kDeflateGrowth - 1024 ? size * kDeflateGrowth + 1024 : SIZE_MAX;
  out.reserve(std::min(expected, room));
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
    reason = "zlib cannot start";
    return false;
  }
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(std::min<size_t>(size, 0xFFFFFFFFu));
  crc = uint32_t(crc32(0L, nullptr, 0));
  int result = Z_OK;
  constexpr size_t kPiece = size_t(1) << 18;
  while (result == Z_OK && out.size() < out.capacity()) {
    size_t done = out.size();
    size_t piece = std::min(kPiece, out.capacity() - done);
    out.resize(done + piece);
    z.next_out = out.data() + done;
    z.avail_out = uInt(piece);
    result = inflate(&z, Z_NO_FLUSH);
    size_t produced = piece - z.avail_out;
    out.resize(done + produced);
    crc = uint32_t(crc32(crc, out.data() + done, uInt(produced)));
    if (result == Z_BUF_ERROR && produced == 0) break;
    if (result == Z_BUF_ERROR) result = Z_OK;
  }
  if (result == Z_OK && z.avail_in > 0) {
    // The stated size is reached with data left: more than stated, or the end still to come.
    uint8_t spare;
    z.next_out = &spare;
    z.avail_out = 1;
    result = inflate(&z, Z_NO_FLUSH);
    if (z.avail_out == 0) {
      inflateEnd(&z);
      reason = "deflated data hold more than the stated size";
      return false;
    }
  }
  inflateEnd(&z);
  if (result != Z_STREAM_END) {
    reason = "deflated data are damaged or cut short";
    return false;
  }
  if (out.size() != expected) {
    reason = "deflated data hold " + std::to_string(out.size()) + " bytes, not the stated " +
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
      bool crcTaken = false;
      uint32_t crc = 0;
      if (m.Method == 0) {
        if (packedSize != expected) {
          entry.Error = "stored member whose sizes differ";
        } else {
          entry.Bytes.assign(packed, packed + packedSize);
          decoded = true;
        }
      } else if (m.Method == 8) {
        decoded = Inflate(packed, packedSize, expected, entry.Bytes, crc, entry.Error);
        crcTaken = true;
      } else if (IsOldZipMethod(m.Method)) {
        decoded =
            DecodeOldZip(m.Method, m.Flags, packed, packedSize, expected, entry.Bytes, entry.Error);
      } else {
        otherNames.push_back(m.Name);
        otherEntries.push_back(contents.Entries.size());
        entry.Error = "compression method " + std::to_string(m.Method) + " not supported";
      }
      if (decoded) {
        if (!crcTaken) crc = uint32_t(crc32(0L, entry.Bytes.data(), uInt(entry.Bytes.size())));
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
    ReadNamedWithLibArchive(data, size, reading, otherNames, taken);
  }
  return true;
}
