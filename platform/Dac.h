// The display's colour table (the VGA Dac, 256 entries of 6-bit red, green, blue) and the
// frame clock that paces every change of colour.
#pragma once

#include <cstdint>

// Returns when the next vertical retrace begins; when called during a retrace, first waits for
// it to end. Two calls in a row are one frame apart.
void WaitRetrace();
void GetDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// The screen is now shown whole (a fade-in has ended); a host may record the moment.
void NoteScreenComplete();
