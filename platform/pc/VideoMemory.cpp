// The emulated VGA's video memory windows: text and CGA memory at B000h/B800h, and at A000h
// the linear window of mode 19 or the four bit planes of the planar modes, written through the
// map mask and the graphics controller (set/reset, rotation, logical function, bit mask and
// the latches, write modes 0 to 3) and read through the latches (read modes 0 and 1).
//
// In the text modes the planes are there too: planes 0 and 1 hold the characters and attributes
// at their even addresses (text memory's even and odd bytes: B800h:n is plane n & 1 at address
// n & ~1), plane 2 the fonts (platform/pc/CharacterGenerator.h). Where the graphics controller's
// memory map (index 6, bits 2-3) is A0000h (0 or 1), A000h reaches the planes as in the planar
// modes, sequentially where the sequencer's memory mode has bit 2 set, else odd/even (an even
// address reaches planes 0 and 2, an odd one 1 and 3, at the address less its bit 0), and reads
// take the read map select's plane, or with odd/even reads (graphics mode bit 4) that plane's
// pair by the address's bit 0. B000h and B800h stay the text window whatever the memory map.
#include <algorithm>
#include <cstring>

#include "platform/VideoMemory.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Video.h"
#include "platform/pc/VideoBios.h"

namespace {

constexpr uint16_t kTextWindowSize = 0x8000;

bool InTextWindow(uint16_t segment, uint16_t offset) {
  return (segment == 0xB800 || segment == 0xB000) && offset < kTextWindowSize;
}

uint8_t Expand(uint8_t bits, int plane) {
  return (bits >> plane) & 1 ? 0xFF : 0x00;
}

uint8_t Rotate(uint8_t value) {
  int count = Pc.Vga.Graphics[3] & 7;
  return static_cast<uint8_t>((value >> count) | (value << (8 - count)));
}

// The logical function with the latch: replace, AND, OR or XOR.
uint8_t Combine(uint8_t data, uint8_t latch) {
  switch ((Pc.Vga.Graphics[3] >> 3) & 3) {
    case 1:
      return data & latch;
    case 2:
      return data | latch;
    case 3:
      return data ^ latch;
    default:
      return data;
  }
}

// A plane's byte: in the text modes planes 0 and 1 at even addresses are text memory.
uint8_t& PlaneByte(int plane, uint16_t address, bool text) {
  if (text && plane < 2 && !(address & 1) && address < kTextWindowSize) {
    return Pc.TextMemory[address + plane];
  }
  return Pc.Planes[plane][address];
}

void WritePlanes(uint16_t offset, uint8_t value, uint8_t planes, bool text) {
  const VgaState& v = Pc.Vga;
  uint8_t setReset = v.Graphics[0], enable = v.Graphics[1], mask = v.Graphics[8];
  int writeMode = v.Graphics[5] & 3;
  for (int p = 0; p < 4; ++p) {
    if (!((planes >> p) & 1)) continue;
    uint8_t latch = v.Latch[p], bits = mask, data;
    switch (writeMode) {
      case 0:
        data = (enable >> p) & 1 ? Expand(setReset, p) : Rotate(value);
        data = Combine(data, latch);
        break;
      case 1:
        data = latch;
        bits = 0xFF;
        break;
      case 2:
        data = Combine(Expand(value, p), latch);
        break;
      default:
        data = Combine(Expand(setReset, p), latch);
        bits = Rotate(value) & mask;
        break;
    }
    PlaneByte(p, offset, text) = static_cast<uint8_t>((data & bits) | (latch & ~bits));
  }
}

uint8_t ReadPlanes(uint16_t offset, int readPlane, bool text) {
  VgaState& v = Pc.Vga;
  for (int p = 0; p < 4; ++p) v.Latch[p] = PlaneByte(p, offset, text);
  if (!(v.Graphics[5] & 0x08)) return v.Latch[readPlane];
  // Read mode 1: a bit is set where every plane not marked "don't care" holds the compare
  // colour's bit.
  uint8_t result = 0xFF;
  for (int p = 0; p < 4; ++p) {
    if ((v.Graphics[7] >> p) & 1)
      result &= static_cast<uint8_t>(~(v.Latch[p] ^ Expand(v.Graphics[2], p)));
  }
  return result;
}

// Plain writes (write mode 0 with nothing but the map mask in play) copy whole runs.
bool PlainPlaneWrites() {
  const VgaState& v = Pc.Vga;
  return (v.Graphics[5] & 3) == 0 && v.Graphics[1] == 0 && v.Graphics[3] == 0 &&
         v.Graphics[8] == 0xFF;
}

// Copies into a 64 KiB array, wrapping at its end.
void CopyWrapping(uint8_t* memory, uint16_t offset, const uint8_t* bytes, uint16_t count) {
  uint32_t first = std::min<uint32_t>(count, 0x10000u - offset);
  std::memcpy(memory + offset, bytes, first);
  std::memcpy(memory, bytes + first, count - first);
}

// In a text mode, whether the graphics controller maps A000h (to reach plane 2's fonts).
bool TextPlanesAtA000() {
  return IsTextMode(Pc.Vga.Mode) && ((Pc.Vga.Graphics[6] >> 2) & 3) <= 1;
}

bool OddEvenWrites() {
  return !(Pc.Vga.Sequencer[4] & 0x04);
}

uint8_t ReadTextPlanes(uint16_t offset) {
  const VgaState& v = Pc.Vga;
  if (v.Graphics[5] & 0x10) {
    return ReadPlanes(static_cast<uint16_t>(offset & ~1), (v.Graphics[4] & 2) | (offset & 1), true);
  }
  return ReadPlanes(offset, v.Graphics[4] & 3, true);
}

void WriteTextPlanes(uint16_t offset, uint8_t value) {
  uint8_t planes = Pc.Vga.Sequencer[2] & 0x0F;
  if (OddEvenWrites()) {
    planes &= (offset & 1) ? 0x0A : 0x05;
    offset = static_cast<uint16_t>(offset & ~1);
  }
  WritePlanes(offset, value, planes, true);
}

}  // namespace

bool IsPlanarMode(uint8_t mode) {
  return mode >= 0x0D && mode <= 0x12;
}

uint8_t ReadVideoByte(uint16_t segment, uint16_t offset) {
  if (InTextWindow(segment, offset)) return Pc.TextMemory[offset];
  if (segment == 0xA000) {
    if (Pc.Vga.Mode == 19) return Pc.LinearMemory[offset];
    if (IsPlanarMode(Pc.Vga.Mode)) return ReadPlanes(offset, Pc.Vga.Graphics[4] & 3, false);
    if (TextPlanesAtA000()) return ReadTextPlanes(offset);
  }
  return 0xFF;
}

void WriteVideoByte(uint16_t segment, uint16_t offset, uint8_t value) {
  if (InTextWindow(segment, offset)) {
    Pc.TextMemory[offset] = value;
  } else if (segment == 0xA000 && Pc.Vga.Mode == 19) {
    Pc.LinearMemory[offset] = value;
  } else if (segment == 0xA000 && IsPlanarMode(Pc.Vga.Mode)) {
    WritePlanes(offset, value, Pc.Vga.Sequencer[2], false);
  } else if (segment == 0xA000 && TextPlanesAtA000()) {
    WriteTextPlanes(offset, value);
  }
}

void CopyToVideoMemory(uint16_t segment, uint16_t offset, const uint8_t* bytes, uint16_t count) {
  if (segment == 0xB800 || segment == 0xB000) {
    if (offset >= kTextWindowSize) return;
    uint32_t n = std::min<uint32_t>(count, kTextWindowSize - offset);
    std::memcpy(Pc.TextMemory + offset, bytes, n);
  } else if (segment == 0xA000 && Pc.Vga.Mode == 19) {
    CopyWrapping(Pc.LinearMemory, offset, bytes, count);
  } else if (segment == 0xA000 && IsPlanarMode(Pc.Vga.Mode) && PlainPlaneWrites()) {
    for (int p = 0; p < 4; ++p) {
      if ((Pc.Vga.Sequencer[2] >> p) & 1) CopyWrapping(Pc.Planes[p], offset, bytes, count);
    }
  } else {
    for (uint16_t i = 0; i < count; ++i) {
      WriteVideoByte(segment, static_cast<uint16_t>(offset + i), bytes[i]);
    }
  }
}
