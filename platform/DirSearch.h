// The directory search: the current directory's regular files, in name order (compared byte by
// byte with a-z folded to capitals). Directories, hidden files, broken links and anything that
// could block when opened (FIFOs, devices, sockets) are never listed.
#pragma once

#include <cstdint>
#include <string>

struct SearchRecord {
  std::string Name;  // whole, up to 255 bytes
  // Search state
  uint32_t NextIndex = 0;
  uint32_t SearchId = 0;
};

constexpr uint8_t kArchiveAttribute = 0x20;

// 0 when an entry was found, 18 (no more files) otherwise.
uint16_t FindFirst(const char* pattern, uint8_t attributes, SearchRecord& record);
uint16_t FindNext(SearchRecord& record);
