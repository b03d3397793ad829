// Reading back the WAV copy of a run (16-bit PCM), checking that its header agrees with the
// file's length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WavData {
  int Rate = 0;
  int Channels = 0;
  std::vector<int16_t> Samples;  // interleaved
  size_t Frames() const { return Channels ? Samples.size() / static_cast<size_t>(Channels) : 0; }
};

// False with a reason when the file is missing, not 16-bit PCM, or its sizes are wrong.
bool ReadWav(const std::string& path, WavData& wav, std::string& error);
