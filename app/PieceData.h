// The data part of a marked collection file: a piece's own 16 colours and own font, kept after
// the text (behind a Ctrl-Z, so that no reader of the lines sees them) and found from the
// file's end. Layout, from the end back:
//   the last 16 bytes: "lumivox:data" and the blocks' length n (4 bytes, low byte first);
//   before them n bytes of blocks, each a 4-letter tag, a 4-byte length (low byte first) and
//   that many bytes:
//     "PALT"  48 bytes: 16 colours of red, green, blue, each 0-63;
//     "FONT"  the glyph rows (1 byte, 16), the glyph count (2 bytes, 256 or 512), then
//             count x 16 bytes: each glyph's rows top first, leftmost dot in bit 7.
// Blocks of other tags are passed over. Anything else (a block running past the data, a
// length or value out of range) makes the whole data void: the piece is shown in the VGA's own
// font and colours.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ShortString.h"

constexpr size_t kPieceDataFooter = 16;
constexpr size_t kPieceDataMost = 8 + 48 + 8 + 3 + 512 * 16 + 64;  // both blocks and some more

struct PieceLookRecord {
  bool HasColours = false;
  uint8_t Colours[48] = {};
  bool HasFont = false;
  uint16_t Glyphs = 0;  // 256 or 512
  uint8_t Font[512 * 16] = {};
};

extern PieceLookRecord PieceLook;

// The blocks' length n that a file's last 16 bytes (footer) give, checked against the file's
// size and the most the viewer reads; false when they are no footer or n is out of bounds.
bool PieceDataLength(const uint8_t* footer, uint32_t fileSize, uint32_t& length);
// Parses blocks (the n bytes before the footer) into look; false (and look cleared) when they
// are damaged.
bool ParsePieceData(const uint8_t* blocks, size_t size, PieceLookRecord& look);
// Reads the data part of the file called name into PieceLook, as far as wantColours and
// wantFont ask (the header's markers); a file without one, or with a damaged one, leaves
// PieceLook empty. No fault of the file is an error: only what it should hold is not used.
void ReadPieceData(const ShortString& name, bool wantColours, bool wantFont);
