// The reference text look: the font file read by hand, the VGA's own glyph rows and colours.
#include "tests/support/VgaReference.h"

#include <zlib.h>

#include <cstring>
#include <vector>

// Produces the expected dots for a screen of text cells, independently of the program.
// LoadReferenceFont fills the glyph rows, ReferenceTextColour turns a colour number into RGB, and
// DrawReferenceCells combines both for an array of cells. Load the font before drawing, since a
// default ReferenceFont has only zero rows and would give bare backgrounds.
bool LoadReferenceFont(ReferenceFont& font, const char*& reason) {
  gzFile f = gzopen("/usr/share/consolefonts/default8x16.psf.gz", "rb");
  if (!f) {
    reason = "no console-data font";
    return false;
  }
  std::vector<uint8_t> file(1 << 16);
  int got = gzread(f, file.data(), static_cast<unsigned>(file.size()));
  gzclose(f);
  // PSF1: magic 36h 04h, a mode byte, the rows of a glyph; then 256 glyphs.
  if (got < 4 + 256 * 16 || file[0] != 0x36 || file[1] != 0x04 || file[3] != 16) {
    reason = "the console-data font is no 16-row PSF1 font";
    return false;
  }
  // The length check above, which also catches gzread's -1, ensures all 4096 glyph bytes were
  // read.
  std::memcpy(font.Rows, file.data() + 4, sizeof font.Rows);
  // The VGA's rows for the four glyphs where the console font differs.
  const uint8_t zero[16] = {0, 0, 0x3C, 0x66, 0xC3, 0xC3, 0xDB, 0xDB, 0xC3, 0xC3, 0x66, 0x3C};
  const uint8_t at[16] = {0, 0, 0, 0x7C, 0xC6, 0xC6, 0xDE, 0xDE, 0xDE, 0xDC, 0xC0, 0x7C};
  std::memcpy(font.Rows[0x30], zero, 16);
  std::memcpy(font.Rows[0x40], at, 16);
  font.Rows[0x2D][7] = 0xFE;
  font.Rows[0xF4][5] = 0x18;
  return true;
}

uint32_t ReferenceTextColour(int colour) {
  const uint32_t intensity = colour & 8 ? 21 : 0;
  uint32_t r = (colour & 4 ? 42 : 0) + intensity;
  uint32_t g = (colour & 2 ? 42 : 0) + intensity;
  uint32_t b = (colour & 1 ? 42 : 0) + intensity;
  // Without this colour 6 would have green 42; with levels 42, 21, 0 it becomes AA5500h.
  if (colour == 6) g = 21;  // brown
  return (ReferenceLevel(r) << 16) | (ReferenceLevel(g) << 8) | ReferenceLevel(b);
}

void DrawReferenceCells(const ReferenceFont& font, const uint8_t* cells, int columns, int rows,
                        bool brightBackgrounds, bool blinkShown, uint32_t* out, size_t pitch) {
  for (int i = 0; i < columns * rows; ++i) {
    const uint8_t ch = cells[i * 2], attr = cells[i * 2 + 1];
    const bool hidden = !brightBackgrounds && !blinkShown && (attr & 0x80);
    const uint32_t fg = ReferenceTextColour(attr & 15);
    const uint32_t bg = ReferenceTextColour(brightBackgrounds ? attr >> 4 : (attr >> 4) & 7);
    for (int y = 0; y < 16; ++y) {
      const uint8_t bits = hidden ? 0 : font.Rows[ch][y];
      // At 80 columns cell 81 is row 1, column 1, so its dots start at 16 * pitch + 9.
      uint32_t* dots = out + (static_cast<size_t>(i / columns) * 16 + y) * pitch + i % columns * 9;
      for (int x = 0; x < 9; ++x) {
        const bool lit = x < 8 ? (bits >> (7 - x)) & 1 : ch >= 0xC0 && ch <= 0xDF && (bits & 1);
        dots[x] = lit ? fg : bg;
      }
    }
  }
}
