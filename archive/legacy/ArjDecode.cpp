// ARJ's methods 1 to 4. Bits are taken most significant first. Methods 1 to 3 send blocks: a
// 16-bit count of codes, then the lengths of a small code (19 symbols) that codes the lengths of
// the literal-and-length code (510 symbols: bytes, then match lengths 3 to 256), then the lengths
// of the distance code (17 symbols: a distance's bit count). Every code is canonical. Method 4
// codes a match length and a distance as a run of one bits choosing a width, then that many
// bits.
#include "archive/legacy/Arj.h"
#include "archive/legacy/OutputRoom.h"

#include <array>

namespace {

constexpr int kThreshold = 3;
constexpr int kLiteralCodes = 255 + 256 + 2 - kThreshold;  // 510
constexpr int kLiteralBits = 9;
constexpr int kDistanceCodes = 17;
constexpr int kDistanceBits = 5;
constexpr int kLengthCodes = 19;
constexpr int kLengthBits = 5;
constexpr int kMaxBits = 16;

struct MsbBitReader {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  size_t BitPos = 0;
  uint32_t Peek(int count) const {
    uint32_t value = 0;
    size_t byte = BitPos >> 3;
    for (size_t i = 0; i < 4; ++i) {
      value = (value << 8) | (byte + i < Size ? Data[byte + i] : 0);
    }
    return (value << (BitPos & 7)) >> (32 - count);
  }
  uint32_t Read(int count) {
    if (count == 0) return 0;
    uint32_t value = Peek(count);
    BitPos += size_t(count);
    return value;
  }
  bool Overrun() const { return BitPos > Size * 8; }
};

// A canonical code: how many codes of each length and the symbols in code order; or one symbol
// that takes no bits.
struct Code {
  std::array<uint16_t, kMaxBits + 1> Count{};
  std::vector<uint16_t> Symbols;
  int Single = -1;
};

bool BuildCode(const uint8_t* lengths, int symbols, Code& code) {
  code = Code{};
  for (int s = 0; s < symbols; ++s) ++code.Count[lengths[s]];
  code.Count[0] = 0;
  int left = 1;
  for (int len = 1; len <= kMaxBits; ++len) {
    left = left * 2 - code.Count[len];
    if (left < 0) return false;  // more codes than lengths allow
  }
  for (int len = 1; len <= kMaxBits; ++len) {
    for (int s = 0; s < symbols; ++s) {
      if (lengths[s] == len) code.Symbols.push_back(uint16_t(s));
    }
  }
  return true;
}

// The next symbol; -1 when the bits are no code.
int Decode(MsbBitReader& bits, const Code& code) {
  if (code.Single >= 0) return code.Single;
  int value = 0, first = 0, index = 0;
  for (int len = 1; len <= kMaxBits; ++len) {
    value |= int(bits.Read(1));
    int count = code.Count[len];
    if (value - first < count) return code.Symbols[size_t(index + value - first)];
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return -1;
}

// The lengths of the small codes (the code-length code and the distance code): 3 bits each, 7
// and more as 7 then a one bit for each more and a zero; after `special` lengths, 2 bits of
// zero lengths to skip.
bool ReadSmallCode(MsbBitReader& bits, int symbols, int countBits, int special, Code& code,
                   std::string& reason) {
  std::array<uint8_t, kLengthCodes> lengths{};
  int n = int(bits.Read(countBits));
  if (n == 0) {
    int only = int(bits.Read(countBits));
    if (only >= symbols) {
      reason = "ARJ data name a code past the table";
      return false;
    }
    code = Code{};
    code.Single = only;
    return true;
  }
  if (n > symbols) {
    reason = "ARJ data send too many code lengths";
    return false;
  }
  for (int i = 0; i < n;) {
    int length = int(bits.Read(3));
    if (length == 7) {
      while (bits.Read(1) == 1) {
        if (++length > kMaxBits) {
          reason = "ARJ data send a code length over 16";
          return false;
        }
      }
    }
    lengths[size_t(i++)] = uint8_t(length);
    if (i == special) {
      int zeros = int(bits.Read(2));
      for (; zeros > 0 && i < symbols; --zeros) lengths[size_t(i++)] = 0;
      if (zeros > 0) {
        reason = "ARJ data skip past the code lengths";
        return false;
      }
    }
  }
  if (!BuildCode(lengths.data(), symbols, code)) {
    reason = "ARJ data describe an over-full code";
    return false;
  }
  return true;
}

// The literal-and-length code's lengths, coded by the code-length code: 0 is one zero, 1 is 3
// to 18 zeros, 2 is 20 to 531 zeros, n above 2 is the length n - 2.
bool ReadLiteralCode(MsbBitReader& bits, const Code& lengthCode, Code& code, std::string& reason) {
  std::array<uint8_t, kLiteralCodes> lengths{};
  int n = int(bits.Read(kLiteralBits));
  if (n == 0) {
    int only = int(bits.Read(kLiteralBits));
    if (only >= kLiteralCodes) {
      reason = "ARJ data name a literal past the table";
      return false;
    }
    code = Code{};
    code.Single = only;
    return true;
  }
  if (n > kLiteralCodes) {
    reason = "ARJ data send too many literal lengths";
    return false;
  }
  for (int i = 0; i < n;) {
    int c = Decode(bits, lengthCode);
    if (c < 0 || bits.Overrun()) {
      reason = "ARJ data hold a bad code length";
      return false;
    }
    if (c <= 2) {
      int zeros = c == 0 ? 1 : c == 1 ? int(bits.Read(4)) + 3 : int(bits.Read(kLiteralBits)) + 20;
      if (i + zeros > kLiteralCodes) {
        reason = "ARJ data skip past the literal lengths";
        return false;
      }
      i += zeros;  // already zero
    } else {
      lengths[size_t(i++)] = uint8_t(c - 2);
    }
  }
  if (!BuildCode(lengths.data(), kLiteralCodes, code)) {
    reason = "ARJ data describe an over-full literal code";
    return false;
  }
  return true;
}

bool DecodeBlocks(MsbBitReader& bits, size_t expected, std::vector<uint8_t>& out,
                  std::string& reason) {
  Code lengthCode, literalCode, distanceCode;
  uint32_t left = 0;  // codes left in the block
  while (out.size() < expected) {
    KeepRoom(out, expected);
    if (left == 0) {
      left = bits.Read(16);
      if (left == 0 || bits.Overrun() ||
          !ReadSmallCode(bits, kLengthCodes, kLengthBits, 3, lengthCode, reason) ||
          !ReadLiteralCode(bits, lengthCode, literalCode, reason) ||
          !ReadSmallCode(bits, kDistanceCodes, kDistanceBits, -1, distanceCode, reason)) {
        if (reason.empty()) reason = "ARJ data end early";
        return false;
      }
    }
    --left;
    int c = Decode(bits, literalCode);
    if (c < 0) {
      reason = "ARJ data hold a bad literal code";
      return false;
    }
    if (c < 256) {
      out.push_back(uint8_t(c));
    } else {
      size_t length = size_t(c - (256 - kThreshold));
      int p = Decode(bits, distanceCode);
      if (p < 0) {
        reason = "ARJ data hold a bad distance code";
        return false;
      }
      size_t distance = p == 0 ? 0 : (size_t(1) << (p - 1)) + bits.Read(p - 1);
      CopyFromWindow(out, distance + 1, std::min<size_t>(length, expected - out.size()));
    }
    if (bits.Overrun()) {
      reason = "ARJ data end early";
      return false;
    }
  }
  return true;
}

// Method 4's width-prefixed numbers: a one bit for each step of width from `from` to `to`
// (a zero ends them early), the number's base growing with each, then `width` bits.
uint32_t ReadPrefixed(MsbBitReader& bits, int from, int to) {
  uint32_t value = 0, step = uint32_t(1) << from;
  int width = from;
  for (; width < to; ++width) {
    if (bits.Read(1) == 0) break;
    value += step;
    step <<= 1;
  }
  return value + bits.Read(width);
}

bool DecodeFast(MsbBitReader& bits, size_t expected, std::vector<uint8_t>& out,
                std::string& reason) {
  while (out.size() < expected) {
    KeepRoom(out, expected);
    uint32_t length = ReadPrefixed(bits, 0, 7);
    if (length == 0) {
      out.push_back(uint8_t(bits.Read(8)));
    } else {
      length += kThreshold - 1;
      uint32_t distance = ReadPrefixed(bits, 9, 13);
      CopyFromWindow(out, size_t(distance) + 1, std::min<size_t>(length, expected - out.size()));
    }
    if (bits.Overrun()) {
      reason = "ARJ data end early";
      return false;
    }
  }
  return true;
}

}  // namespace

bool DecodeArj(int method, const uint8_t* data, size_t size, size_t expected,
               std::vector<uint8_t>& out, std::string& reason) {
  reason.clear();
  StartRoom(out, size, expected);
  MsbBitReader bits{data, size};
  if (method >= 1 && method <= 3) return DecodeBlocks(bits, expected, out, reason);
  if (method == 4) return DecodeFast(bits, expected, out, reason);
  reason = "ARJ method " + std::to_string(method) + " does not exist";
  return false;
}
