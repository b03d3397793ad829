// The processor beneath the program, as far as telling its generation apart needs: the flags
// register (16 and 32 bits), a shift by a count register, an 8-bit multiply, clearing a
// register, and the stack pointer. Each operation behaves as the machine's own processor does:
// which flag bits can be written, how much of a shift count is used, whether a multiply sets the
// zero flag, whether the alignment-check bit exists.
#pragma once

#include <cstdint>

#include "platform/Machine.h"  // kZeroFlag

constexpr uint16_t kCarryFlag = 0x0001;
constexpr uint32_t kAlignmentCheckBit = 0x00040000;  // bit 18 of the 32-bit flags

// PUSHF/POP and PUSH/POPF. Bit 9 is the interrupt flag: writing it enables or disables
// interrupts.
uint16_t ReadFlags();
void WriteFlags(uint16_t value);
// PUSHFD/POP and PUSH/POPFD through the stack, on an 80386 or later (before it the upper word
// reads as 0 and is not written). A double word moved at a stack pointer that is no multiple of 4
// while the alignment check is on raises an alignment fault.
uint32_t ReadFlags32();
void WriteFlags32(uint32_t value);
// SHL of a 16-bit register by the count register CL; the flags (carry, zero) as it leaves them.
uint16_t ShiftLeft(uint16_t value, uint8_t count);
// XOR of a 16-bit register with itself: gives 0 and sets the zero flag.
uint16_t ClearRegister();
// MUL of AL by an 8-bit operand: the 16-bit product, the flags as the processor leaves them.
uint16_t MultiplyBytes(uint8_t a, uint8_t b);
uint16_t StackPointer();
void SetStackPointer(uint16_t value);
