// The VGA's own 16 text colours, and the mapping of a piece's own palette onto them, for
// whatever can show only those 16 (the viewer's text screen, a terminal's 16 colours).
#pragma once

#include <cstdint>
#include <vector>

#include "art/Canvas.h"

// 16 entries of 6-bit red, green, blue, as the VGA's DAC holds them after a mode set.
extern const uint8_t kVgaTextPalette[48];

bool IsVgaTextPalette(const uint8_t* palette48);
// The nearest of the first `count` VGA colours (8: the dark ones a blinking background allows)
// to a 6-bit colour; of equals, the lowest number.
uint8_t NearestVgaColour(int red, int green, int blue, int count = 16);
// For each of a palette's 16 entries, the VGA colour nearest to it.
void MapPaletteToVga(const uint8_t* palette48, uint8_t foreground[16], uint8_t background[16],
                     bool iceColours);
// The 16 colours a canvas is shown in, as 6-bit red, green, blue triples (for whatever sets them
// in the DAC: the collection's own-palette marker): false when they are the VGA's own.
bool CanvasPalette(const ArtCanvas& canvas, uint8_t entries48[48]);
// The canvas's attributes rewritten into the VGA's own colours (nothing when it has no palette
// of its own); its palette is dropped afterwards, its glyphs and blink bits are kept.
void MapCanvasToVgaColours(ArtCanvas& canvas);
