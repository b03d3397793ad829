// The two kinds of PCX picture the collection ships, written by the shared encoder: 256
// colours with the palette trailer and 16 colours in four bit planes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
  uint8_t R = 0, G = 0, B = 0;  // 8-bit components
};

// A 256-colour picture (version 5, one plane of 8 bits): pixels row by row, width x height
// indices, and 256 colours, written as the 769-byte trailer (marker 12, then the colours).
std::string MakePcx256(int width, int height, const std::vector<uint8_t>& pixels,
                       const std::vector<Rgb>& palette);
// A 16-colour picture (version 5, four planes of one bit): pixels are colour numbers 0..15,
// the 16 colours go into the header's colour map.
std::string MakePcx16(int width, int height, const std::vector<uint8_t>& pixels,
                      const std::vector<Rgb>& palette);
