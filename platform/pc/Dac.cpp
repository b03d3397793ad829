// The VGA's Dac, the colour table behind every pixel.
//
// Hardware reference:
//   3C8h  write index: the entry that the next three writes of 3C9h fill
//   3C7h  read index: the entry that the next three reads of 3C9h give
//   3C9h  data: red, green, blue in turn, 6 bits each (the top two bits of a write are lost);
//         after the third component the index moves on to the next entry (wrapping at 256).
//         A write takes effect when its entry's third component arrives.
#include <cstring>

#include "platform/Dac.h"
#include "platform/Machine.h"
#include "platform/pc/Devices.h"
#include "platform/pc/Host.h"
#include "platform/pc/Pc.h"

void WriteDacWriteIndex(uint16_t, uint8_t value) {
  Pc.Vga.DacWriteIndex = value;
  Pc.Vga.DacWriteComponent = 0;
}

void WriteDacReadIndex(uint16_t, uint8_t value) {
  Pc.Vga.DacReadIndex = value;
  Pc.Vga.DacReadComponent = 0;
}

uint8_t ReadDacData(uint16_t) {
  VgaState& v = Pc.Vga;
  uint8_t value = v.Dac[v.DacReadIndex][v.DacReadComponent];
  if (++v.DacReadComponent == 3) {
    v.DacReadComponent = 0;
    ++v.DacReadIndex;
  }
  return value;
}

void WriteDacData(uint16_t, uint8_t value) {
  VgaState& v = Pc.Vga;
  v.DacLatch[v.DacWriteComponent] = value & 0x3F;
  if (++v.DacWriteComponent == 3) {
    std::memcpy(v.Dac[v.DacWriteIndex], v.DacLatch, 3);
    v.DacWriteComponent = 0;
    ++v.DacWriteIndex;
  }
}

void GetDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  OutPort(0x3C7, index);
  red = InPort(0x3C9);
  green = InPort(0x3C9);
  blue = InPort(0x3C9);
}

void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  OutPort(0x3C8, index);
  OutPort(0x3C9, red);
  OutPort(0x3C9, green);
  OutPort(0x3C9, blue);
}

void NoteScreenComplete() {
  Host().OnScreenComplete();
}
