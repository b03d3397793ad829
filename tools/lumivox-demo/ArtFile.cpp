// The bytes of an art file: "@@DESCRIPT" header, body, and the optional SAUCE trailer.
#include "tools/lumivox-demo/ArtFile.h"

#include <cstdint>

namespace {

// Fills exactly width bytes: short text is padded with spaces and long text is cut, so a
// 40-character title keeps its first 35. The caller keeps at + width inside the record.
void PutField(std::string& record, size_t at, size_t width, const std::string& text) {
  for (size_t i = 0; i < width; ++i) record[at + i] = i < text.size() ? text[i] : ' ';
}

// Low byte first: a width of 80 in two bytes becomes 50h 00h.
void PutNumber(std::string& record, size_t at, size_t bytes, uint32_t value) {
  for (size_t i = 0; i < bytes; ++i) record[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string MakeSauceRecord(const SauceInfo& sauce, size_t fileSize) {
  // Bytes that no field below sets, such as those from 100 on, stay zero.
  std::string r(128, '\0');
  PutField(r, 0, 7, "SAUCE00");
  PutField(r, 7, 35, sauce.Title);
  PutField(r, 42, 20, sauce.Author);
  PutField(r, 62, 20, sauce.Group);
  PutField(r, 82, 8, sauce.Date);
  PutNumber(r, 90, 4, static_cast<uint32_t>(fileSize));
  r[94] = 1;  // data type: character
  r[95] = 1;  // file type: ANSI
  PutNumber(r, 96, 2, static_cast<uint32_t>(sauce.Width));
  PutNumber(r, 98, 2, static_cast<uint32_t>(sauce.Lines));
  return r;
}

std::string ArtFileBytes(const ArtFile& art) {
  std::string bytes = "@@DESCRIPT \"" + art.Description + "\"\r\n" + art.Body;
  if (art.HasSauce) {
    // Taken before the end-of-file mark is added, so the record counts the header line and body
    // but neither the mark nor itself.
    size_t size = bytes.size();
    bytes += '\x1a';
    bytes += MakeSauceRecord(art.Sauce, size);
  }
  return bytes;
}

std::string ArtSourceBytes(const ArtFile& art) {
  std::string bytes = art.Body;
  if (art.HasSauce) {
    size_t size = bytes.size();
    bytes += '\x1a';
    bytes += MakeSauceRecord(art.Sauce, size);
  }
  return bytes;
}
