// XBin (.XB): an 11-byte header (XBIN, Ctrl-Z, width, height, font height, flags), an optional
// palette of 16 six-bit colours, an optional font of 256 (or 512) glyphs, then the cells, raw or
// run-length compressed. The canvas keeps the file's attributes, palette and font as they are.
#include <algorithm>
#include <cstring>

#include "art/ArtPalette.h"
#include "art/ArtReader.h"
#include "art/CellWriter.h"

namespace {

constexpr uint8_t kPaletteFlag = 1, kFontFlag = 2, kCompressedFlag = 4, kNonBlinkFlag = 8,
                  k512Flag = 16;

// The compressed cells: a byte of kind (bits 6-7) and count - 1 (bits 0-5), then the run. Runs
// are meant to end with their row; one that goes on is followed into the next row, as the
// drawing programs that read XBin do.
bool DecodeCompressed(const uint8_t* p, const uint8_t* end, size_t cells, CellWriter& out,
                      bool& truncated) {
  size_t done = 0;
  while (done < cells) {
    if (p >= end) {
      truncated = true;
      return true;
    }
    const int kind = *p >> 6;
    const size_t count = std::min<size_t>((*p & 63) + 1u, cells - done);
    ++p;
    // Bytes the run needs: per cell 2 (none), 1 (same glyph or same attribute), 0 (both same),
    // plus the shared byte(s).
    const size_t need = kind == 0 ? count * 2 : kind == 3 ? 2 : 1 + count;
    if (static_cast<size_t>(end - p) < need) {
      truncated = true;
      return true;
    }
    for (size_t i = 0; i < count; ++i) {
      uint8_t glyph, attribute;
      switch (kind) {
        case 0:
          glyph = p[i * 2], attribute = p[i * 2 + 1];
          break;
        case 1:
          glyph = p[0], attribute = p[1 + i];
          break;
        case 2:
          attribute = p[0], glyph = p[1 + i];
          break;
        default:
          glyph = p[0], attribute = p[1];
          break;
      }
      if (!out.Put(glyph, attribute)) return false;
    }
    p += need;
    done += count;
  }
  return true;
}

}  // namespace

bool ReadXBinArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                 std::string& reason) {
  const size_t length = sauce.Present ? std::min(size, sauce.ContentEnd) : size;
  if (length < 11 || std::memcmp(data, "XBIN\x1a", 5) != 0) {
    reason = "not an XBin file (no XBIN header)";
    return false;
  }
  const int width = ReadLe16(data + 5), height = ReadLe16(data + 7);
  int fontHeight = data[9];
  const uint8_t flags = data[10];
  if (width == 0 || height == 0) {
    reason = "XBin of " + std::to_string(width) + "x" + std::to_string(height) + " cells";
    return false;
  }
  if (width > kArtMaxColumns) {
    reason = "XBin " + std::to_string(width) + " columns wide, more than the " +
             std::to_string(kArtMaxColumns) + " a canvas holds";
    return false;
  }
  if ((flags & kFontFlag) && (fontHeight < 1 || fontHeight > 32)) {
    reason = "XBin font of " + std::to_string(fontHeight) + " rows a glyph";
    return false;
  }
  const uint8_t* p = data + 11;
  const uint8_t* end = data + length;
  std::vector<std::string> notes;
  std::vector<uint8_t> palette, font;
  if (flags & kPaletteFlag) {
    if (end - p < 48) {
      reason = "XBin ends inside its palette";
      return false;
    }
    palette.assign(p, p + 48);
    for (uint8_t& v : palette) v &= 63;
    p += 48;
    if (IsVgaTextPalette(palette.data())) {
      palette.clear();
    } else {
      notes.push_back("XBin: its own palette");
    }
  }
  if (flags & kFontFlag) {
    const size_t glyphs = (flags & k512Flag) ? 512 : 256;
    const size_t bytes = glyphs * static_cast<size_t>(fontHeight);
    if (static_cast<size_t>(end - p) < bytes) {
      reason = "XBin ends inside its font";
      return false;
    }
    font.assign(p, p + bytes);
    p += bytes;
    notes.push_back(
        "XBin: its own font (8x" + std::to_string(fontHeight) +
        (flags & k512Flag ? ", 512 glyphs: foreground bit 3 picks the second 256)" : ")"));
  } else {
    if (fontHeight != 16) {
      notes.push_back("XBin: font height " + std::to_string(fontHeight) +
                      " without a font, shown 16");
    }
    fontHeight = 16;
  }

  CellWriter out(canvas, width);
  canvas.IceColours = (flags & kNonBlinkFlag) != 0;
  canvas.DotsPerCell = 8;  // XBin's fonts are 8 dots wide, drawn without a ninth column
  canvas.FontHeight = fontHeight;
  canvas.Font = std::move(font);
  canvas.Palette = std::move(palette);
  canvas.Notes = std::move(notes);
  const size_t cells = static_cast<size_t>(width) * height;
  bool truncated = false;
  if (flags & kCompressedFlag) {
    DecodeCompressed(p, end, cells, out, truncated);
  } else {
    const size_t available = static_cast<size_t>(end - p) / 2;
    truncated = available < cells;
    for (size_t i = 0; i < std::min(cells, available); ++i) {
      if (!out.Put(p[i * 2], p[i * 2 + 1])) break;
    }
  }
  if (truncated) {
    canvas.Notes.push_back("XBin: the file ends after " + std::to_string(canvas.Height) + " of " +
                           std::to_string(height) + " rows");
  }
  if (canvas.Height == 0) {
    reason = "XBin ends before its first cell";
    return false;
  }
  // A short last row is blank to its end; a picture that claims rows it leaves empty keeps them.
  out.Reach(truncated ? canvas.Height : height);
  if (out.Cut) canvas.Notes.push_back(RowLimitNote("XBin", out));
  return true;
}
