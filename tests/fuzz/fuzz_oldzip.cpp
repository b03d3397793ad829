// Arbitrary bytes through the old zip decoders (shrink, reduce with each factor, implode with
// each window and tree choice). A decoder either gives exactly the size asked for or refuses
// with a reason; it never reads outside its input, writes past the size or allocates beyond it.
//
// Input: 1 byte of method (1 to 6 from its low 3 bits) and implode flags (bits 5 and 6), 2 bytes of
// the size wanted (little-endian, up to 64 KiB), then the compressed data.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/legacy/OldZip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  int method = 1 + (data[0] & 7) % 6;
  uint16_t flags = uint16_t((data[0] >> 4) & 6);
  size_t expected = size_t(data[1] | data[2] << 8);
  std::vector<uint8_t> out;
  std::string reason;
  bool ok = DecodeOldZip(method, flags, data + 3, size - 3, expected, out, reason);
  if (ok && out.size() != expected) {
    std::fprintf(stderr, "fuzz_oldzip: method %d gave %zu bytes of %zu\n", method, out.size(),
                 expected);
    std::abort();
  }
  if (!ok && reason.empty()) {
    std::fprintf(stderr, "fuzz_oldzip: method %d refused without a reason\n", method);
    std::abort();
  }
  if (out.size() > expected) {
    std::fprintf(stderr, "fuzz_oldzip: method %d wrote past the size\n", method);
    std::abort();
  }
  if (out.capacity() > expected) {
    std::fprintf(stderr, "fuzz_oldzip: method %d allocated %zu bytes for %zu\n", method,
                 out.capacity(), expected);
    std::abort();
  }
  return 0;
}
