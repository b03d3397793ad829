// Shrink (zip method 1): LZW whose codes grow from 9 to 13 bits only when the stream says so
// (code 256 then 1), and whose table is pruned in place (code 256 then 2): every code that
// is no other code's prefix is freed, and new strings take the lowest free codes again.
#include <array>

#include "archive/legacy/BitReader.h"
#include "archive/legacy/OldZip.h"
#include "archive/legacy/OutputRoom.h"

namespace {

constexpr int kFirstBits = 9;
constexpr int kLastBits = 13;
constexpr int kCodes = 1 << kLastBits;
constexpr uint32_t kControl = 256;
constexpr int kFirstFree = 257;

// A code's string is its prefix code's string, as that code stands when the string is read, and
// one more byte. A pruning may free the code just decoded while the next new string still names
// it as its prefix; when that code is taken again, the newer string is the prefix (as the
// compressor's table, which finds strings by prefix code and byte, has it). So strings are
// walked each time rather than remembered.
struct ShrinkTable {
  std::array<uint16_t, kCodes> Prefix{};
  std::array<uint8_t, kCodes> Last{};
  std::array<bool, kCodes> Used{};
  int NextFree = kFirstFree;
  std::array<uint8_t, kCodes> Scratch{};  // a string being walked, from its end

  // The code's string into Scratch's end; its length, or 0 when the prefixes loop.
  size_t Walk(uint32_t code) {
    size_t at = kCodes;
    while (code >= 256) {
      if (at == 1) return 0;
      Scratch[--at] = Last[code];
      code = Prefix[code];
    }
    Scratch[--at] = uint8_t(code);
    return kCodes - at;
  }

  void Start() {
    for (int c = 0; c < 256; ++c) {
      Last[c] = uint8_t(c);
      Used[c] = true;
    }
    for (int c = 256; c < kCodes; ++c) Used[c] = false;
    Used[kControl] = true;  // never a string
    NextFree = kFirstFree;
  }
  void FindNextFree(int from) {
    NextFree = from;
    while (NextFree < kCodes && Used[NextFree]) ++NextFree;
  }
  void Prune() {
    std::array<bool, kCodes> isPrefix{};
    for (int c = kFirstFree; c < kCodes; ++c) {
      if (Used[c]) isPrefix[Prefix[c]] = true;
    }
    for (int c = kFirstFree; c < kCodes; ++c) {
      if (!isPrefix[c]) Used[c] = false;
    }
    FindNextFree(kFirstFree);
  }
};

}  // namespace

bool Unshrink(const uint8_t* data, size_t size, size_t expected, std::vector<uint8_t>& out,
              std::string& reason) {
  StartRoom(out, size, expected);
  if (expected == 0) return true;
  static thread_local ShrinkTable table;
  table.Start();
  LsbBitReader bits{data, size};
  int codeBits = kFirstBits;

  uint32_t previous = bits.Read(codeBits);
  if (bits.Overrun()) {
    reason = "shrunk data end before the first code";
    return false;
  }
  if (previous >= 256) {
    reason = "shrunk data begin with a code that is not a byte";
    return false;
  }
  out.push_back(uint8_t(previous));

  while (out.size() < expected) {
    KeepRoom(out, expected);
    uint32_t code = bits.Read(codeBits);
    if (bits.Overrun()) {
      reason = "shrunk data end early";
      return false;
    }
    if (code == kControl) {
      uint32_t control = bits.Read(codeBits);
      if (control == 1 && codeBits < kLastBits) {
        ++codeBits;
      } else if (control == 2) {
        table.Prune();
      } else {
        reason = "shrunk data hold an unknown control code " + std::to_string(control);
        return false;
      }
      continue;
    }
    // The new string is the previous one and the first byte of this one; when this code is the
    // one being defined, that byte is the previous string's first.
    bool defining = !table.Used[code];
    if (defining && int(code) != table.NextFree) {
      reason = "shrunk data use the free code " + std::to_string(code);
      return false;
    }
    if (table.NextFree < kCodes) {
      size_t length = table.Walk(defining ? previous : code);
      if (length == 0) {
        reason = "shrunk data make a string loop";
        return false;
      }
      int fresh = table.NextFree;
      table.Prefix[fresh] = uint16_t(previous);
      table.Last[fresh] = table.Scratch[kCodes - length];
      table.Used[fresh] = true;
      table.FindNextFree(fresh + 1);
    }
    size_t length = table.Walk(code);
    if (length == 0) {
      reason = "shrunk data make a string loop";
      return false;
    }
    size_t keep = std::min(length, expected - out.size());
    out.insert(out.end(), table.Scratch.end() - length, table.Scratch.end() - length + keep);
    previous = code;
  }
  return true;
}
