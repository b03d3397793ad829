// Finding and parsing the SAUCE record at the end of an art file, with its comment block and
// the Ctrl-Z before them, so that none of its bytes are ever drawn.
#include "art/Sauce.h"

#include <cstring>

namespace {

constexpr size_t kRecordSize = 128;
constexpr size_t kCommentLine = 64;
constexpr size_t kCommentId = 5;  // "COMNT"
constexpr uint8_t kCtrlZ = 0x1A;

// A field of the record: blanks and NULs trimmed from the end (some tools pad with either).
std::string Field(const uint8_t* at, size_t length) {
  while (length > 0 && (at[length - 1] == ' ' || at[length - 1] == 0)) --length;
  return std::string(reinterpret_cast<const char*>(at), length);
}

uint16_t Word(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

}  // namespace

SauceRecord ReadSauce(const uint8_t* data, size_t size) {
  SauceRecord sauce;
  sauce.ContentEnd = size;
  if (data == nullptr || size < kRecordSize) return sauce;
  const size_t start = size - kRecordSize;
  const uint8_t* r = data + start;
  if (std::memcmp(r, "SAUCE", 5) != 0) return sauce;
  // Whatever its fields hold, the tail is a record: none of it is art.
  sauce.ContentEnd = start;
  if (r[5] != '0' || r[6] != '0') {
    // A damaged record (the version is not "00"): its fields are not trusted.
    sauce.Fault = "SAUCE record of unknown version ignored";
  } else {
    sauce.Present = true;
    sauce.Title = Field(r + 7, 35);
    sauce.Author = Field(r + 42, 20);
    sauce.Group = Field(r + 62, 20);
    sauce.Date = Field(r + 82, 8);
    sauce.DataType = r[94];
    sauce.FileType = r[95];
    sauce.TInfo1 = Word(r + 96);
    sauce.TInfo2 = Word(r + 98);
    sauce.TInfo3 = Word(r + 100);
    sauce.TInfo4 = Word(r + 102);
    sauce.Flags = r[105];
    sauce.FontName = Field(r + 106, 22);
    // The comment block stands right before the record; a count that does not lead to its
    // "COMNT" (more lines than the file holds, or a count some tool left stale) is no block.
    const size_t lines = r[104];
    const size_t block = kCommentId + lines * kCommentLine;
    if (lines > 0 && block <= start && std::memcmp(data + start - block, "COMNT", 5) == 0) {
      const uint8_t* line = data + start - block + kCommentId;
      for (size_t i = 0; i < lines; ++i, line += kCommentLine) {
        sauce.Comments.push_back(Field(line, kCommentLine));
      }
      sauce.ContentEnd = start - block;
    } else if (lines > 0) {
      sauce.Fault = "SAUCE comment block missing";
    }
  }
  // The end-of-file mark that DOS tools put before the record.
  if (sauce.ContentEnd > 0 && data[sauce.ContentEnd - 1] == kCtrlZ) --sauce.ContentEnd;
  return sauce;
}
