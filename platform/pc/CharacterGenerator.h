// The VGA's character generator in the text modes: the fonts in plane 2, the sequencer's
// character map select and clocking mode, and the attribute controller bits that shape a cell.
//
// Hardware reference:
//   Plane 2 holds eight font maps of 8 KiB: 256 glyph slots of 32 bytes, one byte a scan line,
//   leftmost dot in bit 7; the CRT controller shows the first (maximum scan line + 1) lines of
//   each slot. Map n starts at (n & 3) * 16 KiB + (n & 4 ? 8 KiB : 0): maps 0-3 at 0, 16, 32,
//   48 KiB, maps 4-7 at 8, 24, 40, 56 KiB.
//   Sequencer index 3, character map select: bits 0, 1 and 4 name map B, used where attribute
//   bit 3 is 0; bits 2, 3 and 5 name map A, used where it is 1. With A equal to B the cells show
//   256 glyphs; with two different maps, 512. Attribute bit 3 still reaches the attribute
//   controller as the foreground's bit 3: it brightens the foreground as always unless palette
//   registers 8-15 repeat 0-7 or the colour plane enable register (attribute controller 12h)
//   leaves bit 3 out.
//   Sequencer index 1, clocking mode: bit 0 set gives 8-dot characters (640 dots across in 80
//   columns), clear 9-dot ones (720).
//   Attribute controller 10h, mode control: bit 2 (line graphics enable) makes the ninth dot of
//   glyphs C0h-DFh repeat the eighth in 9-dot cells; clear, the ninth dot is always background.
//   Attribute controller 12h, colour plane enable: the four bits of a dot's colour number that
//   reach the palette registers (the others read as 0).
//   Sequencer index 4, memory mode: bit 2 set gives sequential addressing; clear, odd/even (even
//   host addresses reach planes 0 and 2, odd ones 1 and 3). Graphics controller 4 (read map
//   select), 5 (bit 4: odd/even reads) and 6 (bits 2-3 the memory map: 0 A0000h-BFFFFh, 1
//   A0000h-AFFFFh, 2 B0000h-B7FFFh, 3 B8000h-BFFFFh; bit 1 chains odd maps to even) decide how
//   a program reaches plane 2 to load a font: the BIOS and programs map A000h, write plane 2
//   alone sequentially and read it through read map 2 (VideoMemory.cpp).
#pragma once

#include <cstdint>

constexpr int kFontSlotBytes = 32;
constexpr int kFontMaps = 8;

// Where font map n (0-7) starts in plane 2.
uint32_t FontMapOffset(int map);
// The glyph slots of map n: 256 x 32 bytes.
const uint8_t* FontMap(int map);
// The maps the character map select register names: b where attribute bit 3 is 0, a where 1.
void SelectedFontMaps(int& b, int& a);
// Writes count glyphs of bytesPerGlyph rows from table into map n's slots from first on (each
// slot's rows past bytesPerGlyph keep what they held); slots past 255 are not written.
void WriteFontGlyphs(int map, const uint8_t* table, int count, int first, int bytesPerGlyph);
// The cell's width in dots (8 or 9) and the ninth-dot rule, from the sequencer and attribute
// controller.
int DotsPerCharacter();
bool LineGraphicsEnabled();
// The cell's height in scan lines: the CRT controller's maximum scan line (09h) plus one.
int CharacterScanLines();
