// The table of the archive kinds: for each, the first bytes that tell it and who reads it.
#include <cstring>

#include "archive/ArchiveReading.h"

namespace {

using std::string_view_literals::operator""sv;

constexpr ArchiveSignature kZip[] = {{0, "PK\3\4"}, {0, "PK\5\6"}};
constexpr ArchiveSignature kArj[] = {{0, "\x60\xEA"}};
constexpr ArchiveSignature kSevenZip[] = {{0, "7z\xBC\xAF\x27\x1C"}};
constexpr ArchiveSignature kRar[] = {{0, "Rar!\x1A\x07"}};
constexpr ArchiveSignature kTar[] = {{257, "ustar"}};
constexpr ArchiveSignature kGzip[] = {{0, "\x1F\x8B"}};
constexpr ArchiveSignature kBzip2[] = {{0, "BZh"}};
constexpr ArchiveSignature kXz[] = {{0, "\xFD\x37\x7A\x58\x5A\x00"sv}};
constexpr ArchiveSignature kZstd[] = {{0, "\x28\xB5\x2F\xFD"}};

// A method name such as -lh5- or -lz4- after the header's size and checksum.
bool IsLha(const uint8_t* data, size_t size) {
  return size >= 7 && data[2] == '-' && data[3] == 'l' && (data[4] == 'h' || data[4] == 'z') &&
         data[6] == '-';
}

// Zips are read by their central directory, and by libarchive when they have none; ARJ only
// by its own reader (libarchive has none); the rest by libarchive.
const ArchiveKindRecord kKinds[] = {
    {"zip", kZip, nullptr, ReadZipArchive, true},
    {"ARJ", kArj, nullptr, ReadArjArchive, false},
    {"7-Zip", kSevenZip},
    {"RAR", kRar},
    {"LHA", {}, IsLha},
    {"tar", kTar},
    {"gzip", kGzip},
    {"bzip2", kBzip2},
    {"xz", kXz},
    {"zstd", kZstd},
};

bool Matches(const ArchiveKindRecord& kind, const uint8_t* data, size_t size) {
  for (const ArchiveSignature& s : kind.Signatures) {
    if (size >= s.Offset + s.Bytes.size() &&
        std::memcmp(data + s.Offset, s.Bytes.data(), s.Bytes.size()) == 0) {
      return true;
    }
  }
  return kind.Pattern && kind.Pattern(data, size);
}

}  // namespace

std::span<const ArchiveKindRecord> ArchiveKinds() {
  return kKinds;
}

const ArchiveKindRecord* FindArchiveKind(const uint8_t* data, size_t size) {
  for (const ArchiveKindRecord& kind : kKinds) {
    if (Matches(kind, data, size)) return &kind;
  }
  return nullptr;
}

bool LooksLikeArchive(const uint8_t* data, size_t size) {
  return FindArchiveKind(data, size) != nullptr;
}
