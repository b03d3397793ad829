// A picture's rows as PNG row data: the dots packed (several a byte for few colours, three bytes
// for RGB), and each row filtered, its filter type first. Which filtering compresses best depends
// on the picture: text art in colour numbers compresses best unfiltered (deflate finds a glyph's
// lines again by itself), RGB from the scaler best as each dot's difference to its left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The bytes of one packed row without its filter type.
size_t PngRowBytes(int width, int bitDepth, bool rgb);
// One row of width values (colour numbers of bitDepth bits, or 0x00RRGGBB when rgb) packed into
// out, the leftmost dot in the high bits.
void PackPngRow(const uint32_t* values, int width, int bitDepth, bool rgb, uint8_t* out);

enum class PngFiltering {
  None,          // every row as it is
  NoneOrRepeat,  // as it is, or all zeros (filter Up) when it repeats the row above
  SubOrRepeat,   // each byte less the one a dot to its left, or the repeat as all zeros
  LeastPerRow,   // per row, the filter whose bytes are nearest zero (the usual heuristic)
};

// Row (rowBytes packed) filtered after previous (nullptr for a frame's first row) into out,
// which gets rowBytes + 1 bytes, the filter type first; out may be row - 1 (in place).
// bytesPerDot: 3 for RGB, else 1.
void FilterPngRow(const uint8_t* row, const uint8_t* previous, size_t rowBytes, int bytesPerDot,
                  PngFiltering how, uint8_t* out);
// A frame's rows as PNG row data: rows holds height rows of rowBytes + 1 bytes, each a free
// byte for its filter type and then its packed dots; out (the same layout, and may be rows
// itself) gets them filtered.
void FilterPngRows(const uint8_t* rows, size_t rowBytes, int height, int bytesPerDot,
                   PngFiltering how, uint8_t* out);
