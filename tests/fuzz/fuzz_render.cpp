// Arbitrary bytes through lumivox-render's reading and drawing: the collection header, the art
// engine, the picture (every option) and a sheet's thumbnail. Whatever the bytes, a drawn
// picture is a complete PNG of the size the options give, or a refusal with a reason.
//
// Input: 1 byte of options (bit 0 scale 2, bit 1 4:3, bit 2 8-dot cells, bit 3 animate), then
// the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/fuzz/FuzzCheck.h"
#include "tools/lumivox-render/ArtPicture.h"
#include "tools/lumivox-render/ArtSource.h"
#include "tools/lumivox-render/ContactSheet.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  FuzzFail("fuzz_render", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  static bool loaded = false;
  if (!loaded) LoadVgaLook();
  loaded = true;
  const uint8_t options = data[0];
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  CollectionHeaderLine header;
  if (ReadCollectionHeader(bytes, header)) {
    if (header.BodyStart > bytes.size()) Fail("the body begins after the file");
    bytes.erase(0, header.BodyStart);
  }
  SourcePiece piece;
  std::string reason;
  if (!ReadArtFile("a.ans", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), piece.Art,
                   reason)) {
    return 0;
  }
  // Drawing is bounded by the picture's size: keep each run short.
  if (piece.Art.Canvas.Cells.size() > 20000) return 0;
  PictureOptions picture;
  picture.Scale = options & 1 ? 2 : 1;
  picture.Aspect = options & 2;
  picture.DotsPerCell = options & 4 ? 8 : 9;
  picture.Animate = options & 8;
  std::FILE* out = std::tmpfile();
  if (!out) return 0;
  if (WriteArtPicture(piece.Art.Canvas, picture, out, reason)) {
    std::fseek(out, 0, SEEK_END);
    const long length = std::ftell(out);
    std::rewind(out);
    uint8_t head[24] = {};
    if (length < 57 || std::fread(head, 1, 24, out) != 24) Fail("no complete PNG");
    if (std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0) Fail("no PNG signature");
    int64_t width = 0, height = 0;
    PictureSize(piece.Art.Canvas, picture, width, height);
    const uint32_t w = uint32_t{head[16]} << 24 | head[17] << 16 | head[18] << 8 | head[19];
    const uint32_t h = uint32_t{head[20]} << 24 | head[21] << 16 | head[22] << 8 | head[23];
    if (w != width || h != height) Fail("a picture of another size than the options give");
  } else if (reason.empty()) {
    Fail("refused without a reason");
  }
  std::fclose(out);
  SheetOptions sheet;
  sheet.ThumbWidth = 40;
  SheetEntry entry;
  if (MakeSheetEntry(piece, sheet, entry, reason) &&
      entry.Thumb.size() != static_cast<size_t>(40 * ThumbHeight(sheet))) {
    Fail("a thumbnail of the wrong size");
  }
  return 0;
}
