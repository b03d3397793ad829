// The VGA's sequencer and graphics controller, the registers that steer writes and reads of
// the bit planes (VideoMemory.cpp carries them out).
//
// Hardware reference:
//   3C4h  sequencer index (0-7)           3C5h  sequencer data; register 2 is the map mask,
//                                               the planes a write reaches
//   3CEh  graphics controller index (0-8) 3CFh  graphics controller data:
//         0 set/reset, 1 enable set/reset, 2 colour compare, 3 rotate count and logical
//         function, 4 read map select, 5 mode (write mode bits 0-1, read mode bit 3),
//         6 miscellaneous (memory map), 7 colour don't care, 8 bit mask
//   The index ports read as FFh here: the program never reads them back.
#include "platform/pc/Devices.h"
#include "platform/pc/Pc.h"

void WriteSequencerIndex(uint16_t, uint8_t value) {
  Pc.Vga.SequencerIndex = value;
}

uint8_t ReadSequencerData(uint16_t) {
  return Pc.Vga.Sequencer[Pc.Vga.SequencerIndex & 7];
}

void WriteSequencerData(uint16_t, uint8_t value) {
  Pc.Vga.Sequencer[Pc.Vga.SequencerIndex & 7] = value;
}

void WriteGraphicsIndex(uint16_t, uint8_t value) {
  Pc.Vga.GraphicsIndex = value;
}

uint8_t ReadGraphicsData(uint16_t) {
  return Pc.Vga.Graphics[Pc.Vga.GraphicsIndex % 9];
}

void WriteGraphicsData(uint16_t, uint8_t value) {
  Pc.Vga.Graphics[Pc.Vga.GraphicsIndex % 9] = value;
}
