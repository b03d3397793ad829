// The ROM's 8x14 and 8x8 fonts: the VGA typeface from Debian's console fonts in code page 437
// order, read through the PSF Unicode tables.
#include "platform/pc/RomFonts.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/Cp437.h"
#include "platform/pc/Font.h"

namespace {

// The fonts name two code page 437 arrows by their filled forms only.
char32_t AlternateOf(uint8_t code) {
  // The code points are those of the filled triangles; 0 means the code has no second name, which
  // the lookup treats as nothing more to try.
  switch (code) {
    case 0x10:
      return 0x25B6;
    case 0x11:
      return 0x25C0;
    default:
      return 0;
  }
}

// Little-endian. The caller must know that at + 3 lies inside the data; ReadPsf2 reads up to
// offset 31, which is why its caller asks for 32 bytes first.
uint32_t Word32(const uint8_t* d, size_t at) {
  return static_cast<uint32_t>(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (d[at + 3] << 24));
}

// One UTF-8 code point from d[at..end); the bytes it took in length (at least 1).
char32_t DecodeUtf8(const uint8_t* d, size_t at, size_t end, size_t& length) {
  const uint8_t lead = d[at];
  // The lead byte gives the number of continuation bytes, each adding six bits: E2h 96h B6h gives
  // 2, then 96h, then 25B6h. A sequence cut off by end stops early, so length never passes it.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 3 ? lead & 7 : extra == 2 ? lead & 15 : extra == 1 ? lead & 31 : lead;
  length = 1;
  for (int i = 0; i < extra && at + length < end; ++i, ++length) {
    cp = (cp << 6) | (d[at + length] & 0x3F);
  }
  return cp;
}

// The Unicode table's code points by glyph: the first glyph that names each.
struct FontTable {
  const uint8_t* Glyphs = nullptr;
  uint32_t GlyphBytes = 0;
  std::unordered_map<char32_t, uint32_t> GlyphOf;
};

// emplace leaves an existing entry alone, so a later glyph naming the same code point changes
// nothing.
void Name(FontTable& t, char32_t cp, uint32_t glyph) {
  t.GlyphOf.emplace(cp, glyph);
}

bool ReadPsf1(const uint8_t* d, size_t size, int height, FontTable& t) {
  const int mode = d[2];
  // Byte 3 is the rows per glyph, and mode bit 1 says that a Unicode table follows the glyphs.
  if (d[3] != height || !(mode & 0x02)) return false;
  const uint32_t count = (mode & 1) ? 512 : 256;
  // The table starts behind the four header bytes and the glyphs: 256 glyphs of 14 rows put it at
  // 3588.
  size_t at = 4 + size_t{count} * height;
  if (size < at) return false;
  t.Glyphs = d + 4;
  t.GlyphBytes = static_cast<uint32_t>(height);
  for (uint32_t g = 0; g < count; ++g) {
    bool sequences = false;
    for (;;) {
      if (at + 2 > size) return false;
      const uint16_t v = static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
      at += 2;
      if (v == 0xFFFF) break;
      // After FFFEh the values up to FFFFh spell combined characters, so they must not be entered
      // as names of single code points.
      if (v == 0xFFFE) sequences = true;
      if (!sequences) Name(t, v, g);
    }
  }
  return true;
}

bool ReadPsf2(const uint8_t* d, size_t size, int height, FontTable& t) {
  const uint32_t header = Word32(d, 8), flags = Word32(d, 12), count = Word32(d, 16),
                 bytes = Word32(d, 20), rows = Word32(d, 24), width = Word32(d, 28);
  // At most 8 dots of width means one byte a row, so a glyph needs at least as many bytes as rows.
  // Further bytes are stepped over but not copied.
  if (!(flags & 1) || rows != static_cast<uint32_t>(height) || width == 0 || width > 8 ||
      bytes < rows || count == 0 || count > 0x10000) {
    return false;
  }
  // Computed in 64 bits, so that large header fields cannot wrap round and pass the size check
  // below.
  size_t at = header + uint64_t{count} * bytes;
  if (header < 32 || at > size) return false;
  t.Glyphs = d + header;
  t.GlyphBytes = bytes;
  for (uint32_t g = 0; g < count; ++g) {
    bool sequences = false;
    for (;;) {
      if (at >= size) return false;
      const uint8_t b = d[at];
      // FFh ends a glyph's list and FEh starts its sequences. Neither byte occurs in UTF-8, so
      // both are tested before decoding.
      if (b == 0xFF) {
        ++at;
        break;
      }
      if (b == 0xFE) {
        sequences = true;
        ++at;
        continue;
      }
      size_t length = 1;
      const char32_t cp = DecodeUtf8(d, at, size, length);
      at += length;
      if (!sequences) Name(t, cp, g);
    }
  }
  return true;
}

struct RomFont {
  int Height;
  const char* Path;
  uint8_t Glyphs[256 * 14] = {};
  int FromFile = 0;
  bool Tried = false;
};

RomFont Font14{14, "/usr/share/consolefonts/Uni2-VGA14.psf.gz"};
RomFont Font8{8, "/usr/share/consolefonts/Uni2-VGA8.psf.gz"};

const uint8_t* Load(RomFont& font) {
  if (font.Tried) return font.Glyphs;
  // Set before the attempt, so a file that is missing or unreadable is not tried again on every
  // call.
  font.Tried = true;
  const int h = font.Height;
  const uint8_t* sixteen = VgaFont();
  for (int g = 0; g < 256; ++g) {
    // Takes the source row at the middle of each target row: height 8 uses rows 1, 3, 5 up to 15,
    // height 14 leaves out rows 3 and 11. This comes before the file is read, since the parser
    // overwrites only the codes it finds.
    for (int r = 0; r < h; ++r) font.Glyphs[g * h + r] = sixteen[g * 16 + (r * 16 + 8) / h];
  }
  std::vector<uint8_t> data;
  bool found[256] = {};
  if (ReadFontFile(font.Path, data) &&
      ParsePsfByCodePage437(data.data(), data.size(), h, font.Glyphs, found)) {
    for (bool f : found) font.FromFile += f;
  }
  return font.Glyphs;
}

}  // namespace

bool ParsePsfByCodePage437(const uint8_t* d, size_t size, int height, uint8_t* glyphs,
                           bool* found) {
  if (height <= 0 || height > 32) return false;
  FontTable t;
  bool read = false;
  if (size >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    read = ReadPsf1(d, size, height, t);
  } else if (size >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    read = ReadPsf2(d, size, height, t);
  }
  // The whole table has been read by now, so a font cut short is refused before any of the
  // caller's glyphs change.
  if (!read) return false;
  for (int code = 0; code < 256; ++code) {
    auto it = t.GlyphOf.find(Cp437ToUnicode(static_cast<uint8_t>(code)));
    const char32_t alternate = AlternateOf(static_cast<uint8_t>(code));
    if (it == t.GlyphOf.end() && alternate) it = t.GlyphOf.find(alternate);
    if (it == t.GlyphOf.end()) continue;
    // The index is below the font's glyph count, whose bytes the reader checked against the size,
    // so the copy stays inside the data.
    const uint8_t* glyph = t.Glyphs + size_t{it->second} * t.GlyphBytes;
    std::memcpy(glyphs + code * height, glyph, static_cast<size_t>(height));
    found[code] = true;
  }
  return true;
}

const uint8_t* VgaFont14() {
  return Load(Font14);
}

const uint8_t* VgaFont8() {
  return Load(Font8);
}

int VgaFontFileGlyphs(int height) {
  RomFont& font = height == 8 ? Font8 : Font14;
  // The count is 0 until the font has been loaded. A height other than 8 answers for the 14-row
  // font.
  Load(font);
  return font.FromFile;
}
