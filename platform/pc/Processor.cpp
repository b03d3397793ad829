// The emulated processor's flags register, shift, multiply and stack pointer, behaving as the
// profile's processor does:
//   8086, 8088, NEC V20, 80186: flag bits 12-15 always read 1;
//   80286 (real mode): bits 12-15 always read 0;
//   80386, 80486: bits 12-14 (I/O privilege level, nested task) can be written, bit 15 reads 0,
//                 and there are 32-bit flags; only the 80486 has the alignment-check bit 18;
//   8086, 8088, V20: a shift uses its whole count; from the 80186 on only its low 5 bits;
//   V20: a multiply leaves the zero flag alone; Intel's processors set it by the product.
// The 80486 machine runs DOS as a memory manager does, in virtual-8086 mode with alignment
// checking enabled, so that an unaligned double-word stack move with the check on would fault.
#include "platform/Processor.h"

#include "platform/pc/Pc.h"

namespace {

constexpr uint32_t kInterruptFlagBit = 0x0200;
constexpr uint32_t kSignFlagBit = 0x0080;
// Carry, parity, auxiliary carry, zero, sign, trap, direction and overflow.
constexpr uint32_t kStatusAndControlBits = 0x0DD5;

bool EightySixFamily() {
  CpuKind k = Pc.Profile.Cpu;
  return k == CpuKind::V20 || k == CpuKind::I8086 || k == CpuKind::I186;
}

bool Has32BitFlags() {
  return Pc.Profile.Cpu == CpuKind::I386 || Pc.Profile.Cpu == CpuKind::I486;
}

// Stores a flags value as the processor keeps it: writable bits taken, fixed bits forced.
void StoreFlags(uint32_t value, bool upperWord) {
  uint32_t writable = kStatusAndControlBits;
  uint32_t fixed = 0x0002;
  if (EightySixFamily()) {
    fixed |= 0xF000;
  } else if (Has32BitFlags()) {
    writable |= 0x7000;
    if (upperWord && Pc.Profile.Cpu == CpuKind::I486) writable |= kAlignmentCheckBit;
  }
  uint32_t kept = Pc.Cpu.Flags & ~writable & (upperWord ? 0u : 0xFFFF0000u);
  Pc.Cpu.Flags = kept | (value & writable) | fixed;
  Pc.InterruptsEnabled = (value & kInterruptFlagBit) != 0;
}

uint32_t LoadFlags() {
  return (Pc.Cpu.Flags & ~kInterruptFlagBit) | (Pc.InterruptsEnabled ? kInterruptFlagBit : 0);
}

void SetFlag(uint32_t bit, bool on) {
  Pc.Cpu.Flags = on ? (Pc.Cpu.Flags | bit) : (Pc.Cpu.Flags & ~bit);
}

// One double word pushed or popped at the current stack pointer.
void MoveDoubleWord() {
  if ((Pc.Cpu.Flags & kAlignmentCheckBit) && (Pc.Cpu.StackPointer & 3) != 0) {
    ++Pc.Cpu.AlignmentFaults;
  }
}

}  // namespace

uint16_t ReadFlags() {
  return static_cast<uint16_t>(LoadFlags());
}

void WriteFlags(uint16_t value) {
  StoreFlags(value, false);
}

uint32_t ReadFlags32() {
  if (!Has32BitFlags()) return ReadFlags();
  Pc.Cpu.StackPointer -= 4;
  MoveDoubleWord();
  uint32_t value = LoadFlags();
  MoveDoubleWord();
  Pc.Cpu.StackPointer += 4;
  return value;
}

void WriteFlags32(uint32_t value) {
  if (!Has32BitFlags()) {
    WriteFlags(static_cast<uint16_t>(value));
    return;
  }
  Pc.Cpu.StackPointer -= 4;
  MoveDoubleWord();
  MoveDoubleWord();
  Pc.Cpu.StackPointer += 4;
  StoreFlags(value, true);
}

uint16_t ShiftLeft(uint16_t value, uint8_t count) {
  bool wholeCount = Pc.Profile.Cpu == CpuKind::V20 || Pc.Profile.Cpu == CpuKind::I8086;
  unsigned n = wholeCount ? count : count & 31u;
  if (n == 0) return value;
  bool carry = false;
  for (unsigned i = 0; i < n; ++i) {
    carry = (value & 0x8000) != 0;
    value = static_cast<uint16_t>(value << 1);
  }
  SetFlag(kCarryFlag, carry);
  SetFlag(kZeroFlag, value == 0);
  SetFlag(kSignFlagBit, (value & 0x8000) != 0);
  return value;
}

uint16_t ClearRegister() {
  SetFlag(kCarryFlag, false);
  SetFlag(kSignFlagBit, false);
  SetFlag(kZeroFlag, true);
  return 0;
}

uint16_t MultiplyBytes(uint8_t a, uint8_t b) {
  uint16_t product = static_cast<uint16_t>(a * b);
  SetFlag(kCarryFlag, (product >> 8) != 0);
  SetFlag(0x0800, (product >> 8) != 0);  // overflow goes with carry
  if (Pc.Profile.Cpu != CpuKind::V20) SetFlag(kZeroFlag, product == 0);
  return product;
}

uint16_t StackPointer() {
  return Pc.Cpu.StackPointer;
}

void SetStackPointer(uint16_t value) {
  Pc.Cpu.StackPointer = value;
}
