// Writing a four-channel ProTracker module ("M.K."): 31 sample slots, an order list, patterns
// of 64 rows and the samples as signed 8-bit data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ModSample {
  std::string Name;          // at most 22 characters
  std::vector<int8_t> Data;  // an even length, at most 131070 bytes
  int Volume = 64;           // 0..64
  size_t LoopStart = 0;      // in bytes, even
  size_t LoopLength = 0;     // in bytes, even; 0 means no loop
};

struct ModCell {
  int Note = -1;   // 0 = C-1 ... 35 = B-3; -1 = none
  int Sample = 0;  // 1..31; 0 = none
  int Effect = 0, Param = 0;
};

constexpr int kModChannels = 4, kModRows = 64;

struct ModPattern {
  ModCell Cells[kModRows][kModChannels];
};

struct Module {
  std::string Title;               // at most 20 characters
  std::vector<ModSample> Samples;  // at most 31
  std::vector<ModPattern> Patterns;
  std::vector<int> Order;  // pattern numbers, 1..128 entries
};

// The period ProTracker plays a note at (finetune 0): 856 for C-1 down to 113 for B-3.
int ModPeriod(int note);
// The sample rate of a note's playback on a PAL machine: 16574 Hz at C-3.
double ModPlaybackRate(int note);
std::string WriteMod(const Module& module);
