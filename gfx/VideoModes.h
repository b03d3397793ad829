// The video BIOS services the pictures use: the mode set, the palette registers and Dac
// blocks, and the VGA registers that choose which bit planes a write reaches.
#pragma once

#include <cstdint>

// Switches to a BIOS video mode (4, 6, 16, 18, 19 for the pictures): video memory cleared to
// 0, the mode's default palette registers and Dac loaded.
void SetVideoMode(uint8_t mode);
// Loads the 16 palette registers and the border colour from a 17-byte table.
void SetPaletteRegisters(const uint8_t* table);
// Writes count Dac entries from first on, from a table of 6-bit red, green, blue triplets.
void SetDacBlock(uint8_t first, uint16_t count, const uint8_t* table);
// Plain writes (graphics controller write mode 0) to the planes of the mask (bit p: plane p);
// 0Fh enables all four again.
void SelectPlanarWrites();
void SetMapMask(uint8_t planes);
