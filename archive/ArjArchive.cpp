// ARJ archives, which libarchive does not read: a main header, then one header per member
// (each with its own CRC) followed by the member's data, stored or packed by methods 1 to 4.
#include <zlib.h>

#include "archive/ArchiveReading.h"
#include "archive/EntryName.h"
#include "archive/legacy/Arj.h"

namespace {

uint16_t U16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
  return uint32_t(U16(p)) | uint32_t(U16(p + 2)) << 16;
}

constexpr size_t kLongestHeader = 2600;
constexpr uint8_t kGarbled = 0x01;  // the member needs a password
constexpr uint8_t kVolume = 0x04;   // the member goes on in the next volume

struct ArjHeader {
  const uint8_t* Basic = nullptr;  // the basic header, Size bytes
  size_t Size = 0;                 // 0: the archive's end
  size_t Next = 0;                 // where what follows the header begins
};

// The header at `at`: the signature, the basic header and its CRC, the extended headers passed
// over. False, with the reason, when it is broken or cut.
bool ReadHeader(const uint8_t* data, size_t size, size_t at, ArjHeader& header,
                std::string& reason) {
  if (at + 4 > size || data[at] != 0x60 || data[at + 1] != 0xEA) {
    reason = "the ARJ archive is cut or damaged (no header where one belongs)";
    return false;
  }
  header.Size = U16(data + at + 2);
  header.Next = at + 4;
  if (header.Size == 0) return true;
  if (header.Size > kLongestHeader || header.Size < 30 || at + 4 + header.Size + 4 > size) {
    reason = "the ARJ archive is cut inside a header";
    return false;
  }
  header.Basic = data + at + 4;
  if (uint32_t(crc32(0L, header.Basic, uInt(header.Size))) != U32(header.Basic + header.Size)) {
    reason = "an ARJ header's CRC is wrong";
    return false;
  }
  size_t next = at + 4 + header.Size + 4;
  for (;;) {
    if (next + 2 > size) {
      reason = "the ARJ archive is cut inside a header";
      return false;
    }
    size_t extended = U16(data + next);
    next += 2;
    if (extended == 0) break;
    next += extended + 4;
  }
  header.Next = next;
  return true;
}

// A zero-terminated string of the header from `at`.
std::string HeaderString(const ArjHeader& header, size_t& at) {
  std::string text;
  while (at < header.Size && header.Basic[at] != 0) text += char(header.Basic[at++]);
  ++at;
  return text;
}

}  // namespace

bool ReadArjArchive(const uint8_t* data, size_t size, ArchiveReading& reading,
                    ArchiveContents& contents) {
  ArjHeader header;
  if (!ReadHeader(data, size, 0, header, contents.Error) || header.Size == 0) {
    if (contents.Error.empty()) contents.Error = "an ARJ archive without its main header";
    return false;
  }
  contents.Kind = "ARJ";
  size_t at = header.Next;
  for (;;) {
    if (!ReadHeader(data, size, at, header, contents.Error)) return true;
    if (header.Size == 0) return true;
    const uint8_t* b = header.Basic;
    size_t nameAt = b[0];
    uint8_t flags = b[4], method = b[5], type = b[6];
    uint64_t packedSize = U32(b + 12), originalSize = U32(b + 16);
    uint32_t crc = U32(b + 20);
    std::string stored = HeaderString(header, nameAt);
    if (header.Next > size || packedSize > size - header.Next) {
      contents.Error = "the ARJ archive is cut inside " + Cp437NameToUtf8(stored);
      return true;
    }
    const uint8_t* packed = data + header.Next;
    at = header.Next + size_t(packedSize);
    if (type == 3 || type == 4) continue;  // a folder or the volume label
    if (!RoomForEntry(reading, contents)) return true;

    ArchiveEntry entry;
    std::string clean;
    if (!CleanEntryName(stored, clean, entry.Error, entry.Note)) {
      entry.Path = Cp437NameToUtf8(stored);
    } else {
      entry.Path = Cp437NameToUtf8(clean);
      if (type > 1) {
        entry.Error = "ARJ member of type " + std::to_string(type) + " (not a file) refused";
      } else if (flags & kGarbled) {
        entry.Error = "password-protected, left out";
      } else if (flags & kVolume) {
        entry.Error = "goes on in another volume of the archive, left out";
      } else if (AdmitEntrySize(reading, originalSize, entry.Error)) {
        bool decoded = false;
        if (method == 0) {
          if (packedSize != originalSize) {
            entry.Error = "stored member whose sizes differ";
          } else {
            entry.Bytes.assign(packed, packed + packedSize);
            decoded = true;
          }
        } else {
          decoded = DecodeArj(method, packed, size_t(packedSize), size_t(originalSize), entry.Bytes,
                              entry.Error);
        }
        if (decoded) {
          if (uint32_t(crc32(0L, entry.Bytes.data(), uInt(entry.Bytes.size()))) != crc) {
            entry.Error = "CRC wrong, left out";
          }
        }
      }
    }
    KeepEntry(reading, contents, std::move(entry));
    if (reading.Stopped) return true;
  }
}
