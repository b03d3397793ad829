// The video BIOS calls and VGA register writes behind the pictures.
#include "gfx/VideoModes.h"

#include "platform/Machine.h"

void SetVideoMode(uint8_t mode) {
  Registers r;
  r.SetAh(0x00);
  r.SetAl(mode);
  CallInterrupt(0x10, r);
}

void SetPaletteRegisters(const uint8_t* table) {
  Registers r;
  r.ax = 0x1002;
  r.Table = table;
  CallInterrupt(0x10, r);
}

void SetDacBlock(uint8_t first, uint16_t count, const uint8_t* table) {
  Registers r;
  r.ax = 0x1012;
  r.bx = first;
  r.cx = count;
  r.Table = table;
  CallInterrupt(0x10, r);
}

void SelectPlanarWrites() {
  OutPort(0x3CE, 5);  // graphics controller: mode register
  OutPort(0x3CF, 0);
}

void SetMapMask(uint8_t planes) {
  OutPort(0x3C4, 2);  // sequencer: map mask
  OutPort(0x3C5, planes);
}
