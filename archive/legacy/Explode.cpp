// Implode (zip method 6): a sliding window of 4 or 8 KiB whose lengths and distances' high
// bits (and, with a third tree, the literals) are Shannon-Fano coded. Each tree is sent as runs
// of code lengths; the codes are given out longest first, counting up from zero in the top
// bits of 16, and travel first bit first.
#include <algorithm>
#include <array>

#include "archive/legacy/BitReader.h"
#include "archive/legacy/OldZip.h"
#include "archive/legacy/OutputRoom.h"

namespace {

constexpr int kMaxCodeBits = 16;

// A decoding table indexed by the next 16 bits of the stream: the symbol and its code length.
struct ShannonFanoTree {
  std::vector<uint16_t> Symbol = std::vector<uint16_t>(1 << kMaxCodeBits);
  std::vector<uint8_t> Bits = std::vector<uint8_t>(1 << kMaxCodeBits);
};

uint32_t ReverseBits(uint32_t value, int count) {
  uint32_t result = 0;
  for (int i = 0; i < count; ++i) {
    result = (result << 1) | (value & 1);
    value >>= 1;
  }
  return result;
}

// Reads a tree of `symbols` codes from its run-length description (a byte count less one, then
// bytes of run length less one in the high nibble and code length less one in the low).
bool ReadTree(LsbBitReader& bits, int symbols, ShannonFanoTree& tree, std::string& reason) {
  std::vector<uint8_t> lengths;
  int bytes = int(bits.Read(8)) + 1;
  for (int i = 0; i < bytes; ++i) {
    uint32_t b = bits.Read(8);
    int run = int(b >> 4) + 1;
    int length = int(b & 15) + 1;
    if (int(lengths.size()) + run > symbols) {
      reason = "imploded data describe a tree of too many codes";
      return false;
    }
    lengths.insert(lengths.end(), size_t(run), uint8_t(length));
  }
  if (bits.Overrun()) {
    reason = "imploded data end inside a tree";
    return false;
  }
  if (int(lengths.size()) != symbols) {
    reason = "imploded data describe a tree of too few codes";
    return false;
  }
  // Symbols by code length, shortest first and by value within a length; codes are then given
  // from the last (longest) backwards.
  std::vector<int> order(static_cast<size_t>(symbols));
  for (int i = 0; i < symbols; ++i) order[size_t(i)] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return lengths[size_t(a)] < lengths[size_t(b)]; });
  std::fill(tree.Bits.begin(), tree.Bits.end(), uint8_t(0));
  uint32_t code = 0;
  uint32_t increment = 0;
  int lastLength = 0;
  for (int i = symbols - 1; i >= 0; --i) {
    int symbol = order[size_t(i)];
    int length = lengths[size_t(symbol)];
    code += increment;
    if (length != lastLength) {
      lastLength = length;
      increment = uint32_t(1) << (16 - length);
    }
    if (code > 0xFFFF) {
      reason = "imploded data describe an over-full tree";
      return false;
    }
    // The code's top `length` bits, first bit first in the stream.
    uint32_t sent = ReverseBits(code >> (16 - length), length);
    for (uint32_t fill = sent; fill < (1u << kMaxCodeBits); fill += 1u << length) {
      tree.Symbol[fill] = uint16_t(symbol);
      tree.Bits[fill] = uint8_t(length);
    }
  }
  return true;
}

bool ReadSymbol(LsbBitReader& bits, const ShannonFanoTree& tree, int& symbol) {
  uint32_t next = bits.Peek(kMaxCodeBits);
  int length = tree.Bits[next];
  if (length == 0) return false;
  bits.Skip(length);
  symbol = tree.Symbol[next];
  return true;
}

}  // namespace

bool Explode(const uint8_t* data, size_t size, bool bigWindow, bool literalTree, size_t expected,
             std::vector<uint8_t>& out, std::string& reason) {
  StartRoom(out, size, expected);
  LsbBitReader bits{data, size};
  // Kept from member to member: three fresh tables of 192 KiB each would cost more in page
  // faults than decoding a small member.
  static thread_local ShannonFanoTree literals, lengths, distances;
  if (literalTree && !ReadTree(bits, 256, literals, reason)) return false;
  if (!ReadTree(bits, 64, lengths, reason) || !ReadTree(bits, 64, distances, reason)) {
    return false;
  }
  const int lowDistanceBits = bigWindow ? 7 : 6;
  const size_t minimumLength = literalTree ? 3 : 2;
  while (out.size() < expected) {
    KeepRoom(out, expected);
    int symbol = 0;
    if (bits.Read(1) == 1) {
      if (literalTree) {
        if (!ReadSymbol(bits, literals, symbol)) {
          reason = "imploded data hold a literal code of no tree";
          return false;
        }
      } else {
        symbol = int(bits.Read(8));
      }
      out.push_back(uint8_t(symbol));
    } else {
      size_t distance = bits.Read(lowDistanceBits);
      if (!ReadSymbol(bits, distances, symbol)) {
        reason = "imploded data hold a distance code of no tree";
        return false;
      }
      distance |= size_t(symbol) << lowDistanceBits;
      distance += 1;
      if (!ReadSymbol(bits, lengths, symbol)) {
        reason = "imploded data hold a length code of no tree";
        return false;
      }
      size_t length = size_t(symbol);
      if (symbol == 63) length += bits.Read(8);
      length += minimumLength;
      CopyFromWindow(out, distance, std::min(length, expected - out.size()));
    }
    if (bits.Overrun()) {
      reason = "imploded data end early";
      return false;
    }
  }
  return true;
}
