// The data part's footer and blocks: found from the file's end, checked, kept in PieceLook.
#include "app/PieceData.h"

#include <cstring>

#include "platform/Files.h"

// Loads a piece's palette and font from the tail of its file. ReadPieceData reads the footer, lets
// PieceDataLength check the length, then reads the blocks over the footer in the same DataBuffer
// and hands them to ParsePieceData, which fills PieceLook. The Has flags decide what counts: after
// a failure or for an unwanted part they are false, though the arrays may still hold copied bytes.
PieceLookRecord PieceLook;

namespace {

uint32_t Le32(const uint8_t* p) {
  // The top byte is widened before the shift, since 128 or more shifted by 24 would not fit a
  // signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

uint8_t DataBuffer[kPieceDataMost + kPieceDataFooter];

bool ParsePalette(const uint8_t* p, uint32_t size, PieceLookRecord& look) {
  if (size != 48) return false;
  for (uint32_t i = 0; i < 48; ++i) {
    if (p[i] > 63) return false;
  }
  std::memcpy(look.Colours, p, 48);
  look.HasColours = true;
  return true;
}

bool ParseFont(const uint8_t* p, uint32_t size, PieceLookRecord& look) {
  if (size < 3 || p[0] != 16) return false;
  const uint16_t count = static_cast<uint16_t>(p[1] | (p[2] << 8));
  if ((count != 256 && count != 512) || size != 3 + uint32_t(count) * 16) return false;
  std::memcpy(look.Font, p + 3, size_t(count) * 16);
  look.Glyphs = count;
  look.HasFont = true;
  return true;
}

}  // namespace

bool PieceDataLength(const uint8_t* footer, uint32_t fileSize, uint32_t& length) {
  if (fileSize < kPieceDataFooter || std::memcmp(footer, "lumivox:data", 12) != 0) return false;
  length = Le32(footer + 12);
  // The size test above keeps the subtraction from wrapping; a file of 1000 bytes allows at most
  // 984.
  return length <= kPieceDataMost && length <= fileSize - kPieceDataFooter;
}

bool ParsePieceData(const uint8_t* blocks, size_t size, PieceLookRecord& look) {
  look.HasColours = false;
  look.HasFont = false;
  look.Glyphs = 0;
  size_t at = 0;
  while (at < size) {
    if (size - at < 8) break;
    const uint8_t* tag = blocks + at;
    const uint32_t length = Le32(blocks + at + 4);
    at += 8;
    if (length > size - at) break;
    const uint8_t* body = blocks + at;
    at += length;
    bool fine = true;
    if (std::memcmp(tag, "PALT", 4) == 0) {
      fine = !look.HasColours && ParsePalette(body, length, look);
    } else if (std::memcmp(tag, "FONT", 4) == 0) {
      fine = !look.HasFont && ParseFont(body, length, look);
    }
    if (!fine) break;
    // Success needs the last block to end exactly at size; one to seven stray bytes void
    // everything.
    if (at == size) return true;
  }
  look.HasColours = false;
  look.HasFont = false;
  look.Glyphs = 0;
  // Reached with size 0 only when the loop never ran: having no blocks is valid.
  return size == 0;
}

void ReadPieceData(const ShortString& name, bool wantColours, bool wantFont) {
  PieceLook.HasColours = false;
  PieceLook.HasFont = false;
  PieceLook.Glyphs = 0;
  if (!wantColours && !wantFont) return;
  FileHandle file;
  if (OpenFile(name, FileAccess::Read, file) != 0) return;
  uint32_t size = 0, got = 0, length = 0;
  const bool fine = GetFileSize(file, size) == 0 && size >= kPieceDataFooter &&
                    SeekFile(file, size - kPieceDataFooter) == 0 &&
                    ReadFile(file, DataBuffer, kPieceDataFooter, got) == 0 &&
                    got == kPieceDataFooter && PieceDataLength(DataBuffer, size, length) &&
                    SeekFile(file, size - kPieceDataFooter - length) == 0 &&
                    ReadFile(file, DataBuffer, length, got) == 0 && got == length;
  CloseFile(file);
  if (!fine || !ParsePieceData(DataBuffer, length, PieceLook)) return;
  // Both blocks were parsed even if one is unwanted, so a damaged font also voids the palette.
  if (!wantColours) PieceLook.HasColours = false;
  if (!wantFont) PieceLook.HasFont = false;
}
