// The four marked pieces: drawn on canvases here, the last three written as XBin bytes.
#include "tools/lumivox-demo/MarkedPieces.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/Font.h"

namespace {

constexpr uint8_t kFull = 219, kLower = 220, kUpper = 223, kShade = 177;

// With iCE colours: foreground and background 0-15.
constexpr uint8_t IceAttr(int fg, int bg) {
  return static_cast<uint8_t>((fg & 15) | (bg & 15) << 4);
}

// The cells as XBin's uncompressed image holds them: two bytes a cell, glyph and attribute.
std::string BinBytes(const ArtCanvas& c) {
  std::string bytes;
  for (const ArtCell& cell : c.Cells) {
    bytes += static_cast<char>(cell.Glyph);
    bytes += static_cast<char>(cell.Attribute);
  }
  return bytes;
}

// An uncompressed XBin file of the canvas, with a 16-colour palette and a 16-row font when
// given, iCE colours when asked.
std::string XBinBytes(const ArtCanvas& c, const std::vector<uint8_t>& palette,
                      const std::vector<uint8_t>& font, bool ice) {
  std::string bytes = "XBIN\x1a";
  bytes += static_cast<char>(c.Width & 0xFF);
  bytes += static_cast<char>(c.Width >> 8);
  bytes += static_cast<char>(c.Height & 0xFF);
  bytes += static_cast<char>(c.Height >> 8);
  bytes += static_cast<char>(16);
  bytes += static_cast<char>((palette.empty() ? 0 : 1) | (font.empty() ? 0 : 2) | (ice ? 8 : 0));
  bytes.append(palette.begin(), palette.end());
  bytes.append(font.begin(), font.end());
  return bytes + BinBytes(c);
}

DrawnArt Binary(const char* name, const char* description, const ArtCanvas& c, std::string bytes) {
  DrawnArt art;
  art.File.FileName = name;
  art.File.Description = description;
  art.File.Body = std::move(bytes);
  art.Picture = c;
  art.NeedsMarkers = true;
  return art;
}

}  // namespace

// Sixteen bands of a colour each across a strip, every cell a glyph of another colour on
// another background: each row needs about 8 bytes a cell, far more than a line holds.
DrawnArt MakeWideColourPiece() {
  ArtCanvas c = BlankCanvas(79, 12);
  Centre(c, 0, "E V E R Y   C E L L   I T S   O W N   C O L O U R", Attr(15));
  static const uint8_t kShades[4] = {176, 177, 178, kFull};
  for (int y = 2; y < 11; ++y) {
    for (int x = 0; x < 79; ++x) {
      const int fg = (x + y * 3) % 16, bg = (x / 2 + y) % 8;
      Put(c, x, y, kShades[(x + y) % 4], Attr(fg == bg ? 15 - fg : fg, bg));
    }
  }
  DrawnArt art;
  art.File.FileName = "RAINBOW.ANS";
  art.File.Description = "A colour for every cell";
  art.File.Body = EncodeAnsi(c);
  art.Picture = c;
  art.NeedsMarkers = true;
  return art;
}

// A double frame whose right side stands in column 80, a title bar to the screen's edge.
DrawnArt MakeColumn80Piece() {
  ArtCanvas c = BlankCanvas(80, 12);
  Fill(c, 0, 0, 80, 1, kLower, Attr(9, 1));
  Centre(c, 0, " TO THE EDGE ", Attr(15, 1));
  Box(c, 0, 1, 80, 11, Attr(11), true);
  Put(c, 79, 0, kFull, Attr(14));
  for (int y = 3; y < 10; ++y) {
    for (int x = 2; x < 78; ++x) Put(c, x, y, (x + y) % 9 ? ' ' : kShade, Attr(3));
  }
  Text(c, 4, 5, "Column 80 is drawn too: the frame's right side is the screen's.", Attr(15));
  for (int y = 2; y < 11; ++y) Put(c, 79, y, 186, Attr(14, 4));
  return Binary("EDGE.XB", "Out to column 80", c, XBinBytes(c, {}, {}, false));
}

// The letters of the VGA's font drawn as outlines: each glyph's dots with the dots around them,
// less the dots themselves.
DrawnArt MakeOwnFontPiece() {
  std::vector<uint8_t> font(VgaFont(), VgaFont() + 256 * 16);
  for (int g = 'A'; g <= 'Z'; ++g) {
    for (int lower = 0; lower < 2; ++lower) {
      const int glyph = g + lower * 32;
      const uint8_t* rows = VgaFont() + glyph * 16;
      for (int r = 0; r < 16; ++r) {
        const uint8_t up = r > 0 ? rows[r - 1] : 0, down = r < 15 ? rows[r + 1] : 0;
        const uint8_t around = static_cast<uint8_t>(rows[r] << 1 | rows[r] >> 1 | up | down);
        font[static_cast<size_t>(glyph) * 16 + r] = static_cast<uint8_t>(around & ~rows[r]);
      }
    }
  }
  ArtCanvas c = BlankCanvas(80, 10);
  Centre(c, 1, "OUTLINED LETTERS, A FONT OF OUR OWN", Attr(14, 1));
  Centre(c, 3, "The quick brown fox jumps over the lazy dog", Attr(15));
  Centre(c, 5, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", Attr(11));
  Centre(c, 7, "abcdefghijklmnopqrstuvwxyz 0123456789", Attr(10));
  for (int x = 0; x < 80; ++x) Put(c, x, 9, x % 2 ? kUpper : kLower, Attr(x % 7 + 9));
  return Binary("OUTLINE.XB", "Outlined letters", c, XBinBytes(c, {}, font, false));
}

// A sunset in sixteen colours of its own: a sky from violet to orange, a sun, the sea.
DrawnArt MakeOwnPalettePiece() {
  static const uint8_t kColours[16][3] = {{2, 0, 8},    {10, 2, 22},  {20, 4, 30},  {30, 6, 34},
                                          {40, 10, 34}, {50, 16, 30}, {58, 24, 22}, {63, 34, 14},
                                          {63, 44, 10}, {63, 54, 20}, {63, 62, 40}, {4, 10, 24},
                                          {6, 18, 34},  {10, 28, 44}, {20, 40, 52}, {40, 54, 60}};
  std::vector<uint8_t> palette;
  for (const auto& colour : kColours) palette.insert(palette.end(), colour, colour + 3);
  ArtCanvas c = BlankCanvas(80, 16);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 80; ++x) Put(c, x, y, kLower, IceAttr(y + 1, y));
  }
  for (int y = 4; y < 10; ++y) {
    const int half = y < 7 ? (y - 3) * 4 : 14 - (y - 7);
    for (int x = 40 - half; x < 40 + half; ++x) Put(c, x, y, kFull, IceAttr(10, 0));
  }
  for (int y = 10; y < 16; ++y) {
    for (int x = 0; x < 80; ++x) {
      const bool glint = (x * 7 + y * 13) % 11 == 0 && x > 24 && x < 56;
      Put(c, x, y, glint ? kShade : kFull, IceAttr(glint ? 9 : 11 + (y - 10) % 5, 0));
    }
  }
  Centre(c, 15, " colours of its own ", IceAttr(15, 11));
  return Binary("SUNSET.XB", "Sunset in its own colours", c, XBinBytes(c, palette, {}, true));
}
