// Palettes and the fades: every screen is drawn while the Dac is black and brought up to
// TargetPalette, one unit per frame for 64 frames, and taken down the same way.
#pragma once

#include <cstdint>

struct Palette {
  uint8_t Bytes[768] = {};  // entry i at 3i: red, green, blue, 6 bits each
};

extern Palette TargetPalette;
extern Palette StartupPalette;

void FadeIn();
void FadeOut();
void BlackPalette();
void ReadDacPalette();
void UseStartupPalette();
// Puts the start-up colours into the Dac at once (no fade), for a report before the end.
void ShowStartupPalette();
// Makes a text screen's 16 colours (6-bit red, green, blue each) the target: the Dac entries
// the palette registers choose after a text mode set (0-5, 20, 7, 56-63).
void UseTextColours(const uint8_t* colours48);
