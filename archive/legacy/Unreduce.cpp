// Reduce (zip methods 2 to 5, compression factors 1 to 4): each byte is coded by the set of
// bytes that followed the previous byte in the original (up to 32 "followers", an index of a
// few bits) or stored whole; the bytes so decoded then carry copies of earlier output behind
// the escape byte 144: 144 0 is the byte itself, 144 V [L] D copies a length and distance the
// factor splits between V and D.
#include <array>

#include "archive/legacy/BitReader.h"
#include "archive/legacy/OldZip.h"
#include "archive/legacy/OutputRoom.h"

namespace {

constexpr uint8_t kEscape = 144;

// The bits of an index into a follower set of `count` bytes.
int IndexBits(int count) {
  int bits = 1;
  while ((1 << bits) < count) ++bits;
  return bits;
}

struct FollowerSets {
  std::array<std::array<uint8_t, 32>, 256> Bytes{};
  std::array<uint8_t, 256> Count{};
};

}  // namespace

bool Unreduce(const uint8_t* data, size_t size, int factor, size_t expected,
              std::vector<uint8_t>& out, std::string& reason) {
  out.clear();
  if (factor < 1 || factor > 4) {
    reason = "reduce factor " + std::to_string(factor) + " does not exist";
    return false;
  }
  StartRoom(out, size, expected);
  LsbBitReader bits{data, size};
  FollowerSets sets;
  for (int byte = 255; byte >= 0; --byte) {
    uint32_t count = bits.Read(6);
    if (count > 32) {
      reason = "reduced data hold a follower set of " + std::to_string(count) + " bytes";
      return false;
    }
    sets.Count[byte] = uint8_t(count);
    for (uint32_t i = 0; i < count; ++i) sets.Bytes[byte][i] = uint8_t(bits.Read(8));
  }
  if (bits.Overrun()) {
    reason = "reduced data end inside the follower sets";
    return false;
  }

  const uint32_t lengthMask = 0xFFu >> factor;
  uint8_t last = 0;  // the previous byte of the first stage
  int state = 0;
  uint32_t code = 0;
  size_t length = 0;
  while (out.size() < expected) {
    KeepRoom(out, expected);
    uint8_t c;
    int count = sets.Count[last];
    if (count == 0 || bits.Read(1) == 1) {
      c = uint8_t(bits.Read(8));
    } else {
      uint32_t index = bits.Read(IndexBits(count));
      if (index >= uint32_t(count)) {
        reason = "reduced data index past a follower set";
        return false;
      }
      c = sets.Bytes[last][index];
    }
    if (bits.Overrun()) {
      reason = "reduced data end early";
      return false;
    }
    last = c;
    switch (state) {
      case 0:
        if (c == kEscape) {
          state = 1;
        } else {
          out.push_back(c);
        }
        break;
      case 1:
        if (c == 0) {
          out.push_back(kEscape);
          state = 0;
        } else {
          code = c;
          length = c & lengthMask;
          state = length == lengthMask ? 2 : 3;
        }
        break;
      case 2:
        length += c;
        state = 3;
        break;
      default: {
        size_t distance = ((code >> (8 - factor)) << 8) + c + 1;
        CopyFromWindow(out, distance, std::min<size_t>(length + 3, expected - out.size()));
        state = 0;
        break;
      }
    }
  }
  return true;
}
