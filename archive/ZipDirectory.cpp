// The zip central directory: the end record searched from the end (behind a comment of up to
// 64 KiB), the zip64 end record before it when its locator is there, then one record per member
// (its zip64 extra field for the sizes and offset that overflow) and the member's local header
// for where its data begin.
#include "archive/ZipDirectory.h"

namespace {

// Builds the value from single bytes, low byte first, so neither host byte order nor alignment
// matters. These readers check no bounds: callers make sure the bytes exist.
uint16_t U16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
  return uint32_t(U16(p)) | uint32_t(U16(p + 2)) << 16;
}
uint64_t U64(const uint8_t* p) {
  return uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32;
}

// Signatures are written as U32 reads them: this one is stored as the bytes 50 4B 05 06.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;

// The zip64 extra field's sizes and offset, each present only where the record holds ~0.
void ReadZip64Extra(const uint8_t* extra, size_t length, ZipMember& m, uint64_t& offset) {
  for (size_t at = 0; at + 4 <= length;) {
    uint16_t id = U16(extra + at);
    uint16_t size = U16(extra + at + 2);
    // A field claiming more than is left ends the walk; values taken so far stay.
    if (at + 4 + size > length) return;
    if (id == 1) {
      const uint8_t* p = extra + at + 4;
      size_t left = size;
      // The 64-bit values follow one another in a fixed order with no tags, so `p` moves only for
      // a field that is saturated. If only CompressedSize holds 0xFFFFFFFF, the first 8 bytes are
      // its value. The order of the calls below must not change.
      auto take = [&](uint64_t& field) {
        if (field == 0xFFFFFFFF && left >= 8) {
          field = U64(p);
          p += 8;
          left -= 8;
        }
      };
      take(m.Size);
      take(m.CompressedSize);
      take(offset);
    }
    at += 4 + size;
  }
}

}  // namespace

bool ZipMember::IsDirectory() const {
  if (!Name.empty() && (Name.back() == '/' || Name.back() == '\\')) return true;
  if (MadeByOs == 3 && ((ExternalAttributes >> 16) & 0170000) == 0040000) return true;
  // The DOS folder attribute counts only for a member without data, so one that has bytes is still
  // read as a file.
  return MadeByOs != 3 && (ExternalAttributes & 0x10) != 0 && Size == 0;
}

bool ZipMember::IsLinkOrDevice() const {
  if (MadeByOs != 3) return false;
  uint32_t type = (ExternalAttributes >> 16) & 0170000;
  // Type 0 means the mode records no kind and passes as a file; a symbolic link, 0120000, is
  // refused.
  return type != 0 && type != 0100000 && type != 0040000;
}

bool ReadZipDirectory(const uint8_t* data, size_t size, std::vector<ZipMember>& members,
                      std::string& reason) {
  members.clear();
  if (size < 22) {
    reason = "too short for a zip";
    return false;
  }
  size_t end = size - 22;
  size_t lowest = size > 22 + 65535 ? size - 22 - 65535 : 0;
  for (;; --end) {
    if (U32(data + end) == kEndSignature && end + 22 + U16(data + end + 20) <= size) break;
    if (end == lowest) {
      reason = "no zip central directory (the zip is truncated or not a zip)";
      return false;
    }
  }
  uint64_t count = U16(data + end + 10);
  uint64_t directorySize = U32(data + end + 12);
  uint64_t directoryOffset = U32(data + end + 16);
  // Where the directory's records end: the end record, or the zip64 end record before it.
  uint64_t directoryEnd = end;
  if (end >= 20 && U32(data + end - 20) == kZip64LocatorSignature) {
    // The zip64 end record lies just before its locator; the locator's offset of it is off by
    // as much as every other offset when data were put before the zip.
    uint64_t stated = U64(data + end - 20 + 8);
    uint64_t locator = end - 20;
    uint64_t zip64 = SIZE_MAX;
    if (stated <= locator && locator - stated >= 56 && U32(data + stated) == kZip64EndSignature) {
      zip64 = stated;
    }
    for (uint64_t back = 56; zip64 == SIZE_MAX && back <= locator && back <= 65536; ++back) {
      uint64_t record = locator - back;
      if (U32(data + record) == kZip64EndSignature && U64(data + record + 4) == back - 12) {
        zip64 = record;
      }
    }
    if (zip64 == SIZE_MAX) {
      reason = "the zip64 end record is missing (the zip is truncated or damaged)";
      return false;
    }
    count = U64(data + zip64 + 32);
    directorySize = U64(data + zip64 + 40);
    directoryOffset = U64(data + zip64 + 48);
    directoryEnd = zip64;
  }
  // Data put before the zip (a self-extractor) shift every offset by the same amount.
  uint64_t shift = 0;
  if (directoryOffset <= directoryEnd && directorySize <= directoryEnd - directoryOffset) {
    shift = directoryEnd - directoryOffset - directorySize;
  }
  uint64_t at = directoryOffset + shift;
  if (at > size || directorySize > size - at) {
    reason = "the zip central directory lies outside the file (truncated)";
    return false;
  }
  for (uint64_t i = 0; i < count; ++i) {
    if (at + 46 > size || U32(data + at) != kCentralSignature) {
      reason = "the zip central directory ends after " + std::to_string(i) + " of " +
               std::to_string(count) + " members";
      return false;
    }
    const uint8_t* r = data + at;
    ZipMember m;
    m.MadeByOs = r[5];
    m.Flags = U16(r + 8);
    m.Utf8Name = (m.Flags & 0x800) != 0;
    m.Method = U16(r + 10);
    m.Crc = U32(r + 16);
    m.CompressedSize = U32(r + 20);
    m.Size = U32(r + 24);
    size_t nameLength = U16(r + 28), extraLength = U16(r + 30), commentLength = U16(r + 32);
    m.ExternalAttributes = U32(r + 38);
    uint64_t local = U32(r + 42);
    if (at + 46 + nameLength + extraLength + commentLength > size) {
      reason = "the zip central directory is cut inside a member";
      return false;
    }
    m.Name.assign(reinterpret_cast<const char*>(r + 46), nameLength);
    ReadZip64Extra(r + 46 + nameLength, extraLength, m, local);
    local += shift;
    if (local + 30 > size || U32(data + local) != kLocalSignature) {
      m.DataError = "the member's local header is missing";
    } else {
      uint64_t begin = local + 30 + U16(data + local + 26) + U16(data + local + 28);
      if (begin > size || m.CompressedSize > size - begin) {
        m.DataError = "the member's data run past the end of the zip (truncated)";
      } else {
        m.DataOffset = begin;
      }
    }
    members.push_back(std::move(m));
    at += 46 + nameLength + extraLength + commentLength;
  }
  return true;
}
