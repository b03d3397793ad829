// The font loads and the clocking mode behind the art viewer's own-font and 8-dot pieces.
#include "gfx/TextFont.h"

#include "platform/Machine.h"

namespace {

// AL=00h, not 10h: the font has the display's 16 rows, and the 1xh forms would fit the display
// to it again as after a mode set (the cursor among it, which the viewer keeps hidden).
void LoadFontBlock(const uint8_t* glyphs, uint8_t block) {
  Registers r;
  r.ax = 0x1100;
  r.SetBh(16);  // rows of each glyph
  r.SetBl(block);
  r.cx = 256;
  r.dx = 0;
  r.Table = glyphs;
  CallInterrupt(0x10, r);
}

// Character map select: map B (attribute bit 3 clear) in bits 0, 1 and 4, map A (bit 3 set) in
// bits 2, 3 and 5.
void SelectFontBlocks(uint8_t clearBit3, uint8_t setBit3) {
  Registers r;
  r.ax = 0x1103;
  r.SetBl(static_cast<uint8_t>((clearBit3 & 3) | ((clearBit3 & 4) << 2) | ((setBit3 & 3) << 2) |
                               ((setBit3 & 4) << 3)));
  CallInterrupt(0x10, r);
}

}  // namespace

void LoadTextFont(const uint8_t* glyphs, uint16_t count) {
  LoadFontBlock(glyphs, 0);
  if (count == 512) {
    LoadFontBlock(glyphs + 256 * 16, 1);
    SelectFontBlocks(0, 1);
  }
}

void RestoreTextFont() {
  Registers r;
  r.ax = 0x1104;
  r.SetBl(0);
  CallInterrupt(0x10, r);
  SelectFontBlocks(0, 0);
}

void SetCellDots(int dots) {
  OutPort(0x3C4, 1);
  const uint8_t mode = InPort(0x3C5);
  OutPort(0x3C5, static_cast<uint8_t>(dots == 8 ? (mode | 1) : (mode & ~1)));
}
