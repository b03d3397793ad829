// Bits of a byte string, least significant bit of each byte first, as every old zip method
// stores them. Reading past the end gives zero bits and is remembered, so that a decoder checks
// once per code instead of once per bit.
#pragma once

#include <cstddef>
#include <cstdint>

struct LsbBitReader {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  size_t BitPos = 0;

  // The next `count` (at most 24) bits, the first in bit 0, without taking them.
  uint32_t Peek(int count) const {
    size_t byte = BitPos >> 3;
    uint32_t value = 0;
    if (byte + 4 <= Size) {
      value = uint32_t(Data[byte]) | uint32_t(Data[byte + 1]) << 8 |
              uint32_t(Data[byte + 2]) << 16 | uint32_t(Data[byte + 3]) << 24;
    } else {
      for (size_t i = 0; i < 4; ++i) {
        if (byte + i < Size) value |= uint32_t(Data[byte + i]) << (8 * i);
      }
    }
    value >>= BitPos & 7;
    return value & ((uint32_t(1) << count) - 1);
  }
  void Skip(int count) { BitPos += size_t(count); }
  uint32_t Read(int count) {
    uint32_t value = Peek(count);
    Skip(count);
    return value;
  }
  // True once more bits were taken than the data hold.
  bool Overrun() const { return BitPos > Size * 8; }
};
