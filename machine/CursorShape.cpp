// The cursor shape through the video BIOS cursor-type service; the cell height from the EGA
// information, the equipment list and the font information.
#include "machine/CursorShape.h"

#include "platform/Machine.h"

namespace {

void SetCursorShape(uint8_t start, uint8_t end) {
  Registers r;
  r.SetAh(0x01);
  r.SetCh(start);
  r.SetCl(end);
  CallInterrupt(0x10, r);
}

// 0 mono without EGA/VGA, 1 colour without, 2 EGA/VGA in mono mode, 3 EGA/VGA in colour mode.
uint8_t DisplayKind() {
  Registers r;
  r.SetAh(0x12);
  r.SetBl(0x10);
  r.SetBh(0xFF);
  CallInterrupt(0x10, r);
  if (r.Bl() != 0x10) return r.Bh() == 0 ? 3 : 2;
  Registers e;
  CallInterrupt(0x11, e);
  return ((e.ax >> 4) & 3) == 3 ? 0 : 1;
}

}  // namespace

uint16_t CharacterHeight() {
  switch (DisplayKind()) {
    case 0:
      return 14;
    case 1:
      return 8;
    default: {
      Registers r;
      r.ax = 0x1130;
      r.bx = 0;
      CallInterrupt(0x10, r);
      return r.cx;
    }
  }
}

void HideCursor() {
  SetCursorShape(0x20, 0);
}

void RestoreCursor() {
  uint16_t h = CharacterHeight();
  SetCursorShape(static_cast<uint8_t>(h - 2), static_cast<uint8_t>(h - 1));
}
