// The video BIOS's mode set (function 00h): the BIOS data area's mode fields, the cursor, the
// cleared video memory, the sequencer, graphics controller and character generator state each
// mode starts with, and the text modes' ROM font in plane 2.
#include <cstring>

#include "platform/pc/AttributeMode.h"
#include "platform/pc/Host.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Video.h"
#include "platform/pc/VideoBios.h"

namespace {

// The sequencer and the graphics controller as the BIOS leaves them after a mode set: set/reset
// off, no rotation or logical function, all bits writable; the text modes 9-dot characters
// (8-dot in the graphics modes), odd/even addressing of planes 0 and 1, font map 0 for both
// attribute halves and 16-line cells; the planar modes write all four planes in write mode 0,
// sequentially, and read plane 0.
void LoadModeRegisters(uint8_t mode) {
  VgaState& v = Pc.Vga;
  std::memset(v.Graphics, 0, sizeof v.Graphics);
  std::memset(v.Latch, 0, sizeof v.Latch);
  v.Graphics[8] = 0xFF;
  v.Sequencer[3] = 0x00;
  v.Sequencer[4] = 0x06;
  v.Crtc[0x09] = 0x40;
  switch (mode) {
    case 4:
    case 5:
      v.Sequencer[1] = 0x09;
      v.Sequencer[2] = 0x03;
      v.Sequencer[4] = 0x02;
      v.Graphics[5] = 0x30;
      v.Graphics[6] = 0x0F;
      break;
    case 6:
      v.Sequencer[1] = 0x01;
      v.Sequencer[2] = 0x01;
      v.Graphics[6] = 0x0D;
      break;
    case 19:
      v.Sequencer[1] = 0x01;
      v.Sequencer[2] = 0x0F;
      v.Sequencer[4] = 0x0E;
      v.Graphics[5] = 0x40;
      v.Graphics[6] = 0x05;
      v.Graphics[7] = 0x0F;
      break;
    default:
      if (IsTextMode(mode)) {
        v.Sequencer[1] = (mode == 0 || mode == 1) ? 0x08 : 0x00;
        v.Sequencer[2] = 0x03;
        v.Sequencer[4] = 0x02;
        v.Graphics[5] = 0x10;
        v.Graphics[6] = mode == 7 ? 0x0A : 0x0E;
        v.Crtc[0x09] = 0x4F;
      } else {
        v.Sequencer[1] = mode == 13 ? 0x09 : 0x01;
        v.Sequencer[2] = 0x0F;
        v.Graphics[6] = 0x05;
        v.Graphics[7] = 0x0F;
      }
      break;
  }
}

// The BIOS data area's page size: what one page of the mode takes in video memory.
uint16_t PageBytes(uint8_t mode, int columns) {
  switch (mode) {
    case 4:
    case 5:
    case 6:
      return 0x4000;
    case 13:
      return 0x2000;
    case 14:
      return 0x4000;
    case 15:
    case 16:
      return 0x8000;
    case 17:
    case 18:
      return 0x9600;
    case 19:
      return 0xFA00;
    default:
      return columns == 40 ? 0x0800 : 0x1000;
  }
}

}  // namespace

void SetBiosVideoMode(uint8_t mode, bool clearMemory) {
  VgaState& v = Pc.Vga;
  v.Mode = mode;
  Pc.Bda[kBdaVideoMode] = mode;
  bool text = IsTextMode(mode);
  uint8_t columns = (mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 19) ? 40 : 80;
  Pc.Bda[kBdaColumns] = columns;
  Pc.Bda[kBdaColumns + 1] = 0;
  uint8_t rows = 25;
  if (mode == 16) rows = 25;
  if (mode == 18) rows = 30;
  Pc.Bda[kBdaRowsMinusOne] = static_cast<uint8_t>(rows - 1);
  uint8_t height = HasEgaBios(Pc.Profile) ? (Pc.Profile.Display == DisplayKind::Ega ||
                                                     Pc.Profile.Display == DisplayKind::EgaMono
                                                 ? 14
                                                 : 16)
                                          : 8;
  if (!text) height = mode == 18 || mode == 17 ? 16 : (mode == 16 ? 14 : 8);
  Pc.Bda[kBdaCharHeight] = height;
  Pc.Bda[kBdaActivePage] = 0;
  for (int p = 0; p < 8; ++p) SetCursorOf(static_cast<uint8_t>(p), 0, 0);
  // The mode's default cursor: the two lines above the bottom of the cell.
  v.Crtc[0x0A] = static_cast<uint8_t>(height - 3);
  v.Crtc[0x0B] = static_cast<uint8_t>(height - 2);
  // The underline row: the cell's last on the monochrome display, below every cell otherwise.
  v.Crtc[0x14] = mode == 7 ? 0x0F : (text ? 0x1F : 0x00);
  Pc.Bda[kBdaCursorType] = 0x07;
  Pc.Bda[kBdaCursorType + 1] = 0x06;
  // Video memory is cleared (unless the caller asked to keep it): text modes to blanks in
  // attribute 07h, graphics modes to 0.
  if (clearMemory && text) {
    // One blank cell, then the filled part copied onto the rest, doubling each time.
    Pc.TextMemory[0] = ' ';
    Pc.TextMemory[1] = 0x07;
    for (size_t filled = 2; filled < sizeof Pc.TextMemory; filled *= 2) {
      std::memcpy(Pc.TextMemory + filled, Pc.TextMemory, filled);
    }
  } else if (clearMemory) {
    std::memset(Pc.TextMemory, 0, sizeof Pc.TextMemory);
    std::memset(Pc.LinearMemory, 0, sizeof Pc.LinearMemory);
    std::memset(Pc.Planes, 0, sizeof Pc.Planes);
  }
  LoadModeRegisters(mode);
  const uint16_t pageBytes = PageBytes(mode, columns);
  Pc.Bda[kBdaPageSize] = pageBytes & 0xFF;
  Pc.Bda[kBdaPageSize + 1] = pageBytes >> 8;
  // The text modes' font is loaded whether or not memory is kept, as the BIOS does.
  if (text) LoadModeFont();
  LoadDefaultColours(mode);
  ResetAttributeMode();
  v.FrameHz = mode == 18 || mode == 17 ? 59.94 : 70.086;
  v.ModeEpochMicros = Host().NowMicros();
}

// Functions 00h, 0Fh and the adapter queries 12h/10h and 1Ah/00h.
void ModeService(Registers& r) {
  switch (r.Ah()) {
    case 0x00:
      // Bit 7 of the mode number keeps video memory as it is.
      SetBiosVideoMode(r.Al() & 0x7F, (r.Al() & 0x80) == 0);
      break;
    case 0x0F:
      r.SetAl(Pc.Vga.Mode);
      r.SetAh(static_cast<uint8_t>(Columns()));
      r.SetBh(0);
      break;
    case 0x12:
      if (r.Bl() == 0x10 && HasEgaBios(Pc.Profile)) {
        r.SetBh(IsMonochromeProfile(Pc.Profile) ? 1 : 0);
        r.SetBl(3);  // 256 KiB
        r.cx = 0x0009;
      }
      break;
    case 0x1A:
      if (r.Al() == 0x00 && AnswersDisplayCombination(Pc.Profile)) {
        r.SetAl(0x1A);
        r.SetBl(Pc.Profile.DisplayCode);
        r.SetBh(0);
      }
      break;
    default:
      break;
  }
}
