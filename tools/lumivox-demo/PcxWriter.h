// Writing PCX pictures: the run-length encoding of scan lines and the two kinds the collection
// ships, 256 colours with the palette trailer and 16 colours in four bit planes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
  uint8_t R = 0, G = 0, B = 0;  // 8-bit components
};

// Appends the encoding of bytes to out: runs of at most 63, and a byte of C0h or above always
// as a run (of one when it stands alone), so that no data byte reads as a count.
void EncodePcxRun(const uint8_t* bytes, size_t count, std::string& out);

// A 256-colour picture (version 5, one plane of 8 bits): pixels row by row, width x height
// indices, and 256 colours, written as the 769-byte trailer (marker 12, then the colours).
std::string MakePcx256(int width, int height, const std::vector<uint8_t>& pixels,
                       const std::vector<Rgb>& palette);
// A 16-colour picture (version 5, four planes of one bit): pixels are colour numbers 0..15,
// the 16 colours go into the header's colour map.
std::string MakePcx16(int width, int height, const std::vector<uint8_t>& pixels,
                      const std::vector<Rgb>& palette);
