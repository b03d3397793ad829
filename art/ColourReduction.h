// Choosing the 16 colours of a piece drawn in free colours (24-bit, xterm's 256, TundraDraw's):
// the colours its cells use, weighted by how many cells use them, become a palette of 16
// six-bit entries that loses least. Up to 16 distinct colours are kept exactly.
#pragma once

#include <cstdint>
#include <vector>

// A colour as the VGA's DAC holds it: 6-bit red, green and blue in bits 12-17, 6-11 and 0-5.
inline uint32_t PackDacColour(int red, int green, int blue) {
  return static_cast<uint32_t>((red & 63) << 12 | (green & 63) << 6 | (blue & 63));
}
// An 8-bit-a-channel colour in the DAC's 6 bits (the two low bits dropped, as the DAC does).
inline uint32_t DacColourOf24(int red, int green, int blue) {
  return PackDacColour(red >> 2, green >> 2, blue >> 2);
}

// How much of the piece shows a colour: cells with it as foreground, and as background.
struct ColourUse {
  uint32_t Colour = 0;  // PackDacColour
  uint64_t Foreground = 0, Background = 0;
};

struct ReducedPalette {
  uint8_t Entries[48] = {};   // 16 x 6-bit red, green, blue; entry 0 black where black is used
  int BackgroundEntries = 0;  // entries 0 .. this-1 are those backgrounds use (all, if > 8)
  bool Exact = false;         // every colour used is an entry
  bool Vga = false;           // the entries are the VGA's own 16, in its order
  int Distinct = 0;           // colours used
};

// The 16 entries for the colours used. Black, where used, is entry 0, which the canvas's
// untouched cells show (the caller counts them as black backgrounds). Backgrounds take entries 0-7
// first; backgroundsInEight keeps them there (a piece that blinks has only 8 background colours),
// else more than 8 background entries need iCE colours. The choice: a weighted median cut (the box
// that loses most split at its weighted median along its widest channel) until 16 boxes or every
// distinct colour alone, then rounds of k-means (each colour to its nearest entry, each entry to
// the weighted mean of its colours) while the loss falls; the loss is the squared distance weighted
// 3:4:2 for red, green and blue, times use.
ReducedPalette ReduceColours(const std::vector<ColourUse>& uses, bool backgroundsInEight);
// As ReduceColours, but the VGA's own 16 in their order when every colour used is one of them
// (and, with backgroundsInEight, every background one of its first 8).
ReducedPalette PaletteForColours(const std::vector<ColourUse>& uses, bool backgroundsInEight);
// The entry of the first count whose colour is nearest to colour (of equals, the lowest).
int NearestEntry(const uint8_t* entries48, uint32_t colour, int count);
