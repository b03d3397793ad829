// Arbitrary bytes through the art engine: the SAUCE record and every format's reader, under a
// name the first byte chooses (a SAUCE font name makes the piece's font from the console
// fonts), and the same bytes as a console font. Whatever the bytes, the canvas is well formed
// and inside the engine's limits, the record's content end lies inside the file, and a console
// font read holds its glyphs.
//
// Input: 1 byte choosing the file's extension, then the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "art/ArtReader.h"
#include "art/ConsoleFont.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  FuzzFail("fuzz_art", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  static const char* const kNames[] = {"a.ans", "a.asc", "a.nfo", "a.xb",  "a.bin", "a.adf",
                                       "a.idf", "a.tnd", "a.pcb", "a.avt", "a"};
  const std::string name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
  const uint8_t* file = data + 1;
  const size_t length = size - 1;

  SauceRecord sauce = ReadSauce(file, length);
  if (sauce.ContentEnd > length) Fail("the content ends after the file");
  if (sauce.Comments.size() > 255) Fail("more comment lines than a record can count");

  ConsoleFont font;
  if (ParseConsoleFont(file, length, font)) {
    if (font.Height < 1 || font.Height > 32 || font.Count < 1) Fail("a font of no glyphs");
    if (font.Rows.size() != static_cast<size_t>(font.Count) * font.Height) {
      Fail("a font's rows do not fill its glyphs");
    }
    for (const auto& [character, glyph] : font.Glyphs) {
      if (glyph < 0 || glyph >= font.Count) Fail("a character names a glyph outside the font");
    }
  }

  ArtPiece piece;
  std::string reason;
  if (!ReadArtFile(name, file, length, piece, reason)) {
    if (reason.empty()) Fail("refused without a reason");
    return 0;
  }
  const ArtCanvas& c = piece.Canvas;
  if (c.Width < 1 || c.Width > kArtMaxColumns) Fail("width outside the limits");
  if (c.Height < 1 || c.Height > kArtMaxRows) Fail("height outside the limits");
  if (c.Cells.size() != static_cast<size_t>(c.Width) * c.Height) Fail("cells do not fill it");
  if (c.Cells.size() > kArtMaxCells) Fail("more cells than the limit");
  if (!c.Font.empty() && c.Font.size() != static_cast<size_t>(256 * c.FontHeight) &&
      c.Font.size() != static_cast<size_t>(512 * c.FontHeight)) {
    Fail("a font of the wrong size");
  }
  if (!c.Palette.empty() && c.Palette.size() != 48) Fail("a palette of the wrong size");
  for (uint8_t v : c.Palette) {
    if (v > 63) Fail("a palette entry beyond the DAC's 6 bits");
  }
  if (c.DotsPerCell != 0 && c.DotsPerCell != 8 && c.DotsPerCell != 9)
    Fail("a cell width not 8 or 9");
  return 0;
}
