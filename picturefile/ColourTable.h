// The distinct colours of a picture while there are at most 256, each with its palette number,
// so that a picture of few colours can be written as an indexed PNG.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class ColourTable {
 public:
  ColourTable() { std::fill_n(Slots, kSlots, -1); }
  // Adds the colours of the dots; false once there are more than 256 (the table then holds the
  // first 256).
  bool Add(const uint32_t* dots, size_t count) {
    uint32_t last = ~0u;
    for (size_t i = 0; i < count; ++i) {
      const uint32_t rgb = dots[i];
      if (rgb == last) continue;
      last = rgb;
      const int slot = Probe(rgb);
      if (Slots[slot] >= 0) continue;
      if (Colours.size() == 256) return false;
      Slots[slot] = static_cast<int>(Colours.size());
      Colours.push_back(rgb);
    }
    return true;
  }
  // The palette number of a colour added before.
  uint32_t Number(uint32_t rgb) const { return static_cast<uint32_t>(Slots[Probe(rgb)]); }
  std::vector<uint32_t> Colours;

 private:
  static constexpr int kSlots = 1024;  // four times the most colours: short probes
  int Probe(uint32_t rgb) const {
    uint32_t h = (rgb * 2654435761u) >> 22;
    while (Slots[h] >= 0 && Colours[Slots[h]] != rgb) h = (h + 1) % kSlots;
    return static_cast<int>(h);
  }
  int Slots[kSlots];
};
