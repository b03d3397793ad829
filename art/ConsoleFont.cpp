// Reading PSF1 and PSF2 console fonts with their Unicode tables; gzip through zlib.
#include "art/ConsoleFont.h"

#include <zlib.h>

namespace {

constexpr size_t kLargestFontFile = 1 << 20;

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void Map(ConsoleFont& font, uint32_t character, int glyph) {
  font.Glyphs.emplace(character, glyph);  // the first glyph named for a character stays
  if (font.Names.size() != static_cast<size_t>(font.Count)) font.Names.assign(font.Count, 0);
  if (font.Names[glyph] < 0xFFFF) ++font.Names[glyph];
}

// PSF1's table: for each glyph 16-bit characters up to FFFFh, FFFEh starting sequences (which
// name no single character and are passed over).
void ReadPsf1Table(const uint8_t* p, const uint8_t* end, ConsoleFont& font) {
  bool sequence = false;
  for (int glyph = 0; glyph < font.Count && end - p >= 2; p += 2) {
    const uint32_t v = p[0] | p[1] << 8;
    if (v == 0xFFFF) {
      ++glyph, sequence = false;
    } else if (v == 0xFFFE) {
      sequence = true;
    } else if (!sequence) {
      Map(font, v, glyph);
    }
  }
}

// PSF2's table: for each glyph UTF-8 characters up to FFh, FEh starting sequences.
void ReadPsf2Table(const uint8_t* p, const uint8_t* end, ConsoleFont& font) {
  bool sequence = false;
  for (int glyph = 0; glyph < font.Count && p < end;) {
    const uint8_t b = *p;
    if (b == 0xFF) {
      ++glyph, sequence = false, ++p;
      continue;
    }
    if (b == 0xFE) {
      sequence = true, ++p;
      continue;
    }
    const int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (length == 0 || end - p < length) {  // a stray continuation byte, or cut short
      ++p;
      continue;
    }
    uint32_t c = length == 1 ? b : b & (0x7F >> length);
    bool valid = true;
    for (int i = 1; i < length; ++i) {
      valid = valid && (p[i] & 0xC0) == 0x80;
      c = c << 6 | (p[i] & 0x3F);
    }
    if (valid && !sequence) Map(font, c, glyph);
    p += valid ? length : 1;
  }
}

}  // namespace

bool ParseConsoleFont(const uint8_t* d, size_t size, ConsoleFont& font) {
  font = ConsoleFont();
  if (size >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    const int mode = d[2], height = d[3];
    const int count = mode & 1 ? 512 : 256;
    if (height < 1 || height > 32 || size < 4 + static_cast<size_t>(count) * height) return false;
    font.Height = height, font.Count = count;
    font.Rows.assign(d + 4, d + 4 + count * height);
    if (mode & 6) ReadPsf1Table(d + 4 + count * height, d + size, font);
    return true;
  }
  if (size >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    const uint32_t header = Le32(d + 8), flags = Le32(d + 12), count = Le32(d + 16),
                   bytes = Le32(d + 20), height = Le32(d + 24), width = Le32(d + 28);
    // One byte a row, and every glyph inside the file.
    if (width < 1 || width > 8 || height < 1 || height > 32 || bytes < height || count < 1 ||
        count > 65536 || header < 32 || header > size || (size - header) / bytes < count) {
      return false;
    }
    font.Height = static_cast<int>(height), font.Count = static_cast<int>(count);
    font.Rows.resize(static_cast<size_t>(count) * height);
    for (uint32_t g = 0; g < count; ++g) {
      for (uint32_t r = 0; r < height; ++r) {
        font.Rows[g * height + r] = d[header + static_cast<size_t>(g) * bytes + r];
      }
    }
    if (flags & 1) ReadPsf2Table(d + header + static_cast<size_t>(count) * bytes, d + size, font);
    return true;
  }
  return false;
}

bool ReadConsoleFontFile(const std::string& path, ConsoleFont& font) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> data;
  uint8_t buffer[8192];
  int n;
  while ((n = gzread(f, buffer, sizeof buffer)) > 0 && data.size() < kLargestFontFile) {
    data.insert(data.end(), buffer, buffer + n);
  }
  gzclose(f);
  return n == 0 && ParseConsoleFont(data.data(), data.size(), font);
}
