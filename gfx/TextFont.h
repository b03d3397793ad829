// The text mode's character generator and cell width, through the VGA's BIOS and registers:
// a piece's own font loaded in place of the VGA's, 512 glyphs through the character map select
// (attribute bit 3 picks the second 256), the VGA's own 8x16 font back, and 8- or 9-dot cells.
#pragma once

#include <cstdint>

// Loads glyphs (count 256 or 512, 16 rows each, one byte a row, leftmost dot in bit 7) into
// font block 0 (and block 1 for the second 256, selected by attribute bit 3) through int 10h
// AX=1100h (the user font load) and AX=1103h (the character map select).
void LoadTextFont(const uint8_t* glyphs, uint16_t count);
// The VGA's own 8x16 font in block 0 (int 10h AX=1104h) and block 0 for every attribute.
void RestoreTextFont();
// 8- or 9-dot character cells: the sequencer's clocking mode register (index 1), bit 0.
void SetCellDots(int dots);
