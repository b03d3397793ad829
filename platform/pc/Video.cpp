// The video BIOS services of the emulated VGA: mode set, cursor type and position, window
// scroll, character reads and writes, teletype, palette registers and Dac blocks, font,
// EGA information and display combination. Text services work on page 0 of text memory.
#include "platform/pc/Video.h"

#include <algorithm>

#include "platform/pc/Pc.h"

#include "platform/pc/VideoBios.h"

void VideoService(Registers& r) {
  switch (r.Ah()) {
    case 0x00:
      // Bit 7 of the mode number keeps video memory as it is.
      SetBiosVideoMode(r.Al() & 0x7F, (r.Al() & 0x80) == 0);
      break;
    case 0x01:
      Pc.Vga.Crtc[0x0A] = r.Ch();
      Pc.Vga.Crtc[0x0B] = r.Cl();
      Pc.Bda[kBdaCursorType] = r.Cl();
      Pc.Bda[kBdaCursorType + 1] = r.Ch();
      break;
    case 0x02:
      SetCursorOf(r.Bh(), r.Dl(), r.Dh());
      break;
    case 0x03: {
      uint8_t column, row;
      CursorOf(r.Bh(), column, row);
      r.SetDl(column);
      r.SetDh(row);
      r.cx = static_cast<uint16_t>((Pc.Vga.Crtc[0x0A] << 8) | Pc.Vga.Crtc[0x0B]);
      break;
    }
    case 0x06:
      if (IsTextMode(Pc.Vga.Mode)) ScrollUp(r.Al(), r.Bh(), r.Ch(), r.Cl(), r.Dh(), r.Dl());
      break;
    case 0x08: {
      uint8_t column, row;
      CursorOf(r.Bh(), column, row);
      uint8_t* cell = Cell(column, row);
      r.SetAl(cell[0]);
      r.SetAh(cell[1]);
      break;
    }
    case 0x09: {
      uint8_t column, row;
      CursorOf(r.Bh(), column, row);
      int start = row * Columns() + column;
      int end = std::min(start + r.cx, Columns() * Rows());
      for (int i = start; i < end; ++i) {
        Pc.TextMemory[i * 2] = r.Al();
        Pc.TextMemory[i * 2 + 1] = r.Bl();
      }
      break;
    }
    case 0x0E:
      Teletype(r.Al());
      break;
    case 0x0F:
      r.SetAl(Pc.Vga.Mode);
      r.SetAh(static_cast<uint8_t>(Columns()));
      r.SetBh(0);
      break;
    case 0x10:
      if (r.Al() == 0x02 && r.Table) {
        const uint8_t* table = static_cast<const uint8_t*>(r.Table);
        for (int i = 0; i < 16; ++i) Pc.Vga.PaletteRegisters[i] = table[i] & 0x3F;
        Pc.Vga.Border = table[16];
      } else if (r.Al() == 0x12 && r.Table) {
        const uint8_t* table = static_cast<const uint8_t*>(r.Table);
        for (int i = 0; i < r.cx && r.bx + i < 256; ++i) {
          for (int c = 0; c < 3; ++c) Pc.Vga.Dac[r.bx + i][c] = table[i * 3 + c] & 0x3F;
        }
      }
      break;
    case 0x11:
      if (r.Al() == 0x30 && HasEgaBios(Pc.Profile)) {
        r.cx = Pc.Bda[kBdaCharHeight];
        r.SetDl(Pc.Bda[kBdaRowsMinusOne]);
      }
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
