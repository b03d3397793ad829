// Reading WAV files back.
#include "tests/support/WavFile.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Loads a whole WAV file into memory, checks its fixed 44-byte header field by field and copies
// the samples out. Get32 and Get16 assemble little-endian fields and check no bounds, so ReadWav
// tests the length before calling them.
uint32_t Get32(const std::string& s, size_t at) {
  const auto* b = reinterpret_cast<const uint8_t*>(s.data() + at);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint16_t Get16(const std::string& s, size_t at) {
  const auto* b = reinterpret_cast<const uint8_t*>(s.data() + at);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

}  // namespace

bool ReadWav(const std::string& path, WavData& wav, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "no file " + path;
    return false;
  }
  std::stringstream all;
  all << f.rdbuf();
  std::string s = all.str();
  if (s.size() < 44 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 8, "WAVEfmt ") != 0 ||
      s.compare(36, 4, "data") != 0) {
    error = "not a WAV file";
    return false;
  }
  uint32_t data = Get32(s, 40);
  // The data must fill the rest of the file, so a chunk after the samples is refused.
  if (Get32(s, 4) != s.size() - 8 || data != s.size() - 44) {
    error = "header sizes do not match the file";
    return false;
  }
  if (Get16(s, 20) != 1 || Get16(s, 34) != 16) {
    error = "not 16-bit PCM";
    return false;
  }
  wav.Channels = Get16(s, 22);
  wav.Rate = static_cast<int>(Get32(s, 24));
  // The byte rate must agree: 44100 Hz in stereo needs 176400.
  if (wav.Channels < 1 || Get32(s, 28) != static_cast<uint32_t>(wav.Rate) * wav.Channels * 2) {
    error = "inconsistent format";
    return false;
  }
  wav.Samples.resize(data / 2);
  // Rounding down drops an odd last byte.
  std::memcpy(wav.Samples.data(), s.data() + 44, data / 2 * 2);  // little-endian host
  return true;
}
