// A piece of text-mode art as a screen would hold it: a grid of cells (glyph, attribute) of the
// piece's width and full height, with what the reading noticed kept beside it for the listing.
// Everything that reads art produces one; everything that packs or draws art consumes one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ArtCell {
  uint8_t Glyph = 0x20;      // code page 437
  uint8_t Attribute = 0x07;  // VGA text attribute: bits 0-3 foreground, 4-6 background, 7 blink
                             // (or bright background where the canvas has iCE colours)
  bool operator==(const ArtCell&) const = default;
};

// Bounds that keep memory proportional to what a canvas can show, whatever the input claims.
constexpr int kArtMaxColumns = 4096;
constexpr int kArtMaxRows = 100000;
// And on the whole: a wide canvas has fewer rows (32 MB of cells at most).
constexpr size_t kArtMaxCells = 16u * 1024 * 1024;

struct ArtCanvas {
  int Width = 80;
  int Height = 0;              // rows in use
  std::vector<ArtCell> Cells;  // Width * Height cells, row by row
  bool IceColours = false;     // attribute bit 7 means a bright background, not blinking
  // A font or palette the file brings with it (XBin, ADF, IDF, TundraDraw, a SAUCE font name,
  // free colours); empty when the piece uses the VGA's own. Font: 256 glyphs of FontHeight
  // rows, one byte a row, leftmost dot in bit 7, or 512 (an XBin's: foreground bit 3 picks the
  // second 256, as the VGA's two character maps do). Palette: 16 entries of 6-bit red, green,
  // blue.
  int FontHeight = 16;
  std::vector<uint8_t> Font;
  std::vector<uint8_t> Palette;
  // The dots a cell is wide as the piece was drawn: 8 (XBin, ADF, SAUCE's letter spacing 01)
  // or 9 (letter spacing 10); 0 when the piece does not say.
  int DotsPerCell = 0;
  // What the reading lost or changed (cut at a limit, an unknown sequence kind, ...), one short
  // line each, for the listing of the tool that read it.
  std::vector<std::string> Notes;

  ArtCell& At(int x, int y) { return Cells[static_cast<size_t>(y) * Width + x]; }
  const ArtCell& At(int x, int y) const { return Cells[static_cast<size_t>(y) * Width + x]; }
};
