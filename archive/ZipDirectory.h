// A zip's central directory, read far enough to find each member's data, method and CRC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ZipMember {
  std::string Name;  // as stored (code page 437 unless Utf8Name)
  bool Utf8Name = false;
  uint16_t Flags = 0;
  uint16_t Method = 0;
  uint32_t Crc = 0;
  uint64_t CompressedSize = 0;
  uint64_t Size = 0;
  uint64_t DataOffset = 0;  // past the local header; valid when DataError is empty
  std::string DataError;    // why the local header cannot be used
  uint8_t MadeByOs = 0;     // 3 for Unix, whose external attributes hold a mode
  uint32_t ExternalAttributes = 0;

  bool Encrypted() const { return (Flags & 1) != 0; }
  bool IsDirectory() const;
  bool IsLinkOrDevice() const;
};

// False, with the reason, when no central directory is found or it runs outside the data.
bool ReadZipDirectory(const uint8_t* data, size_t size, std::vector<ZipMember>& members,
                      std::string& reason);
