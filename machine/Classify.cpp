// The adapter family from the video BIOS (display combination, then EGA information), the CRT
// controller port and the Hercules test on the status port; the processor generation from how
// its flags register, shifts and multiplies behave. Both are probes: they leave the machine as
// they found it.
#include "machine/Classify.h"

#include "platform/BiosData.h"
#include "platform/Machine.h"
#include "platform/Processor.h"

uint16_t AdapterType = 0;
uint16_t MonoDisplay = 0;
uint16_t ProcessorClass = 0;

namespace {

// A Hercules card toggles bit 7 of its status port (CRT controller port + 6) with the vertical
// sync; an MDA never does. The test gives up after the tick counter has changed twice (one to
// two ticks).
uint16_t HerculesOrMda() {
  uint16_t statusPort = static_cast<uint16_t>(PeekWord(kBiosDataSegment, kBdaCrtcPort) + 6);
  EnableInterrupts();
  uint8_t first = InPort(statusPort) & 0x80;
  uint8_t ticks = PeekByte(kBiosDataSegment, kBdaTicks);
  int tickChanges = 0;
  while (tickChanges < 2) {
    if ((InPort(statusPort) & 0x80) != first) return 2;
    uint8_t now = PeekByte(kBiosDataSegment, kBdaTicks);
    if (now != ticks) {
      ticks = now;
      ++tickChanges;
    }
  }
  return 1;
}

// Adapter family and display by the active display code 00h to 08h; 01h (MDA) has the Hercules
// test decide between 1 and 2.
struct DisplayClass {
  uint16_t Type, Mono;
};
constexpr DisplayClass kByDisplayCode[9] = {
    {4, 0},  // 00h no display
    {1, 1},  // 01h MDA, monochrome display
    {3, 0},  // 02h CGA, colour display
    {4, 1},  // 03h reserved
    {4, 0},  // 04h EGA, colour display
    {4, 1},  // 05h EGA, monochrome display
    {6, 0},  // 06h PGA, colour display
    {6, 1},  // 07h VGA, analog monochrome
    {6, 0},  // 08h VGA, analog colour
};

void ClassifyByDisplayCode(uint8_t code) {
  if (code >= 9) {  // MCGA and the codes the BIOS cannot name
    AdapterType = 5;
    MonoDisplay = code & 1;
    return;
  }
  AdapterType = code == 0x01 ? HerculesOrMda() : kByDisplayCode[code].Type;
  MonoDisplay = kByDisplayCode[code].Mono;
}

// The 8086 family: the 80186 uses only the low 5 bits of a shift count, so F000h shifted by 33
// moves once and carries; the V20 leaves the zero flag alone in a multiply, Intel's clear it.
uint16_t Classify8086Family() {
  ShiftLeft(0xF000, 33);
  if (ReadFlags() & kCarryFlag) return 2;
  ClearRegister();
  MultiplyBytes(0x40, 0x40);
  return (ReadFlags() & kZeroFlag) ? 0 : 1;
}

// The 80386 has no alignment-check bit to flip; the 80486 has. The stack is aligned first so
// that the double-word moves with the check on cannot fault.
uint16_t Classify386Family() {
  uint16_t stack = StackPointer();
  SetStackPointer(static_cast<uint16_t>(stack & ~3u));
  uint32_t before = ReadFlags32();
  WriteFlags32(before ^ kAlignmentCheckBit);
  uint32_t after = ReadFlags32();
  uint16_t result = ((before ^ after) & kAlignmentCheckBit) ? 5 : 4;
  WriteFlags32((after & ~kAlignmentCheckBit) | (before & kAlignmentCheckBit));
  SetStackPointer(stack);
  return result;
}

}  // namespace

void ClassifyAdapter() {
  Registers dcc;
  dcc.ax = 0x1A00;
  CallInterrupt(0x10, dcc);
  if (dcc.Al() == 0x1A) {
    ClassifyByDisplayCode(dcc.Bl());
    return;
  }
  Registers ega;
  ega.SetAh(0x12);
  ega.SetBl(0x10);
  CallInterrupt(0x10, ega);
  if (ega.Bl() != 0x10) {
    AdapterType = 4;
    MonoDisplay = ega.Bh();
    return;
  }
  if (PeekByte(kBiosDataSegment, kBdaCrtcPort) == 0xD4) {
    AdapterType = 3;
    MonoDisplay = 0;
    return;
  }
  AdapterType = HerculesOrMda();
  MonoDisplay = 1;
}

uint16_t ClassifyProcessor() {
  uint16_t saved = ReadFlags();
  uint16_t result;
  WriteFlags(0);
  if ((ReadFlags() & 0xF000) == 0xF000) {
    result = Classify8086Family();
  } else {
    WriteFlags(0x7000);
    result = (ReadFlags() & 0x7000) ? Classify386Family() : 3;
  }
  WriteFlags(saved);
  return ProcessorClass = result;
}
