// The SAUCE record that art tools append to a file (a Ctrl-Z, an optional comment block, then
// 128 bytes beginning "SAUCE00"): who made the piece and how it is to be shown. It is kept
// apart from the picture and never drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SauceRecord {
  bool Present = false;
  std::string Title, Author, Group, Date;  // trailing blanks and NULs trimmed, code page 437
  std::vector<std::string> Comments;       // the comment block's 64-byte lines, trimmed
  uint8_t DataType = 0, FileType = 0;
  uint16_t TInfo1 = 0, TInfo2 = 0, TInfo3 = 0, TInfo4 = 0;
  uint8_t Flags = 0;
  std::string FontName;  // TInfoS, e.g. "IBM VGA"
  // Where the art itself ends: before the Ctrl-Z, the comment block and the record; the size of
  // the file when it has no record.
  size_t ContentEnd = 0;
  // Why a record, or part of it, was not trusted (a damaged version, a comment count that leads
  // to no comment block); empty when all is well. For the listing.
  std::string Fault;

  bool IceColours() const { return (Flags & 1) != 0; }
};

// Finds and parses the record at the end of data; Present is false when there is none.
SauceRecord ReadSauce(const uint8_t* data, size_t size);
