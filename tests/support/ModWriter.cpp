// Tracker modules written from code.
#include "tests/support/ModWriter.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds tracker modules byte by byte in strings. Each builder starts from a zero-filled header,
// sets fields at the fixed offsets of its format and appends the rest in file order. MOD numbers
// go in high byte first and S3M numbers low byte first, hence the two helpers, which need at + 1
// to lie inside the string.
void PutBig16(std::string& s, size_t at, unsigned v) {
  s[at] = static_cast<char>((v >> 8) & 0xFF);
  s[at + 1] = static_cast<char>(v & 0xFF);
}

void PutLittle16(std::string& s, size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Gives exactly four characters for 1 to 32 channels, as MakeMod's copy needs: 6 gives 6CHN, 12
// gives 12CH.
std::string ChannelTag(int channels) {
  if (channels == 4) return "M.K.";
  if (channels < 10) return std::to_string(channels) + "CHN";
  return std::to_string(channels) + "CH";
}

}  // namespace

std::string MakeMod(int channels, int patterns, const std::string& title) {
  channels = std::clamp(channels, 1, 32);
  patterns = std::clamp(patterns, 1, 64);
  // Title 20, 31 sample records of 30, two song bytes, 128 orders and the tag of 4 make 1084.
  std::string m(1084, '\0');
  std::memcpy(m.data(), title.data(), std::min<size_t>(title.size(), 20));
  // Sample 1: 64 bytes of a soft-edged square wave, looped whole, full volume.
  constexpr unsigned kSampleWords = 32;
  const size_t s = 20;
  std::memcpy(m.data() + s, "tone", 4);
  // MOD sample lengths count 16-bit words, so 32 stands for 64 bytes.
  PutBig16(m, s + 22, kSampleWords);
  m[s + 24] = 0;   // finetune
  m[s + 25] = 64;  // volume
  PutBig16(m, s + 26, 0);
  PutBig16(m, s + 28, kSampleWords);
  m[950] = static_cast<char>(patterns);  // song length
  m[951] = 127;
  for (int p = 0; p < patterns; ++p) m[952 + p] = static_cast<char>(p);
  std::memcpy(m.data() + 1080, ChannelTag(channels).data(), 4);
  // Periods of a few notes of octave 2.
  static const unsigned kPeriods[] = {428, 381, 339, 320, 285, 254, 226, 214};
  for (int p = 0; p < patterns; ++p) {
    std::string pattern(static_cast<size_t>(64 * channels * 4), '\0');
    for (int row = 0; row < 64; row += 16) {
      for (int c = 0; c < channels; ++c) {
        // The step of 3 gives any eight neighbouring channels different notes: channel 1 at row 16
        // of pattern 0 takes entry 4, period 285. Channels eight apart share a note.
        unsigned period = kPeriods[(c * 3 + row / 16 + p) % 8];
        size_t at = static_cast<size_t>((row * channels + c) * 4);
        pattern[at] = static_cast<char>(0x00 | (period >> 8));  // sample 1: high nibble 0
        pattern[at + 1] = static_cast<char>(period & 0xFF);
        pattern[at + 2] = 0x10;  // sample 1, no effect
      }
    }
    m += pattern;
  }
  for (unsigned i = 0; i < kSampleWords * 2; ++i) {
    m += static_cast<char>(i < kSampleWords ? 90 : -90);
  }
  return m;
}

std::string MakeS3m(const std::vector<uint8_t>& channelTable) {
  std::string m(96, '\0');
  std::memcpy(m.data(), "lumivox channels", 16);
  m[28] = 0x1A;
  m[29] = 16;             // S3M module
  PutLittle16(m, 32, 2);  // orders
  PutLittle16(m, 34, 0);  // instruments
  PutLittle16(m, 36, 1);  // patterns
  PutLittle16(m, 40, 0x1320);
  PutLittle16(m, 42, 2);  // unsigned samples
  std::memcpy(m.data() + 44, "SCRM", 4);
  m[48] = 64;
  m[49] = 6;
  m[50] = 125;
  m[51] = static_cast<char>(0xB0);
  for (int i = 0; i < 32; ++i) {
    m[64 + i] =
        static_cast<char>(i < static_cast<int>(channelTable.size()) ? channelTable[i] : 255);
  }
  m += '\0';                    // order 0: pattern 0
  m += static_cast<char>(255);  // end of song
  size_t pointer = m.size();
  m += std::string(2, '\0');
  while (m.size() % 16) m += '\0';
  // Pattern pointers count 16-byte units, so the pattern must start on such a boundary: 100 bytes
  // are padded to 112, stored as 7.
  PutLittle16(m, pointer, static_cast<unsigned>(m.size() / 16));
  std::string pattern(66, '\0');  // 64 empty rows
  // The stored length includes its own two bytes.
  PutLittle16(pattern, 0, 66);
  return m + pattern;
}
