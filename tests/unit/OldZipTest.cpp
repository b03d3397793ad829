// The old zip decoders on small streams written bit by bit (the fuzz target's seeds: literals,
// a shrink code-size step, a pruning and the code defined by its own use; reduce's escaped 144,
// a copy and a follower set; implode's windows and literal tree), each cut short, and malformed
// ones.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/legacy/OldZip.h"

namespace {

std::vector<uint8_t> Seed(const std::string& name) {
  std::ifstream in(std::string(LUMIVOX_SOURCE_DIR) + "/tests/fuzz/seeds/oldzip/" + name,
                   std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// A seed's header (method, flags, size) and data through the decoder.
bool Decode(const std::vector<uint8_t>& seed, size_t cut, std::string& text, std::string& reason) {
  std::vector<uint8_t> out;
  bool ok = DecodeOldZip(1 + (seed[0] & 7) % 6, uint16_t((seed[0] >> 4) & 6), seed.data() + 3,
                         seed.size() - 3 - cut, size_t(seed[1] | seed[2] << 8), out, reason);
  text.assign(out.begin(), out.end());
  return ok;
}

}  // namespace

TEST(OldZipTest, HandWrittenStreamsDecode) {
  const struct {
    const char* Seed;
    std::string Text;
  } cases[] = {
      {"shrink-steps", "ABABABACA"},
      {"reduce1",
       "ABCD\x90"
       "BCD\x90"},
      {"reduce2",
       "ABCD\x90"
       "BCD\x90"},
      {"reduce3",
       "ABCD\x90"
       "BCD\x90"},
      {"reduce4",
       "ABCD\x90"
       "BCD\x90"},
      {"reduce-followers", "AB\x01"},
      {"implode-4k", "XYZXYZ"},
      {"implode-8k", "XYZXYZ"},
      {"implode-literals", "HI"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> seed = Seed(c.Seed);
    ASSERT_GT(seed.size(), 4u) << c.Seed;
    std::string text, reason;
    EXPECT_TRUE(Decode(seed, 0, text, reason)) << c.Seed << ": " << reason;
    EXPECT_EQ(text, c.Text) << c.Seed;
    // Cut short by two bytes, the stream runs out before the size: refused with a reason.
    EXPECT_FALSE(Decode(seed, 2, text, reason)) << c.Seed;
    EXPECT_NE(reason, "") << c.Seed;
  }
}

TEST(OldZipTest, MalformedStreamsAreRefused) {
  std::string reason;
  std::vector<uint8_t> out;
  // Shrink: a first code that is no byte; code 256 followed by an unknown control; a free code.
  const uint8_t notByte[] = {0x00, 0x03};  // 9 bits: 0x300 = 768
  EXPECT_FALSE(Unshrink(notByte, sizeof notByte, 4, out, reason));
  const uint8_t control[] = {0x41, 0x00, 0x02, 0x0C, 0x00};  // 'A', 256, 3
  EXPECT_FALSE(Unshrink(control, sizeof control, 4, out, reason));
  EXPECT_NE(reason.find("control"), std::string::npos) << reason;
  const uint8_t freeCode[] = {0x41, 0xF0, 0x03};  // 'A', then 504, never defined
  EXPECT_FALSE(Unshrink(freeCode, sizeof freeCode, 4, out, reason));
  EXPECT_NE(reason.find("free code"), std::string::npos) << reason;
  // Reduce: a follower set of 33 bytes; factor 5 does not exist.
  const uint8_t bigSet[] = {33, 0, 0, 0};
  EXPECT_FALSE(Unreduce(bigSet, sizeof bigSet, 1, 4, out, reason));
  EXPECT_FALSE(Unreduce(bigSet, sizeof bigSet, 5, 4, out, reason));
  // Implode: a tree description of more codes than the tree has.
  const uint8_t overTree[] = {4, 0xF5, 0xF5, 0xF5, 0xF5, 0xF5};
  EXPECT_FALSE(Explode(overTree, sizeof overTree, false, false, 4, out, reason));
  EXPECT_NE(reason.find("too many"), std::string::npos) << reason;
  // An empty stream that wants nothing is fine; one that wants bytes is not.
  EXPECT_TRUE(Unshrink(nullptr, 0, 0, out, reason));
  EXPECT_FALSE(Explode(nullptr, 0, true, true, 1, out, reason));
}
