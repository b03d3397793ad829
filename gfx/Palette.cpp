// The fades, one step per vertical retrace, read back from the Dac each time (the Dac is the
// only copy of the colours on screen).
#include "gfx/Palette.h"

#include <cstring>

#include "platform/Dac.h"

// Moves colours between the Dac and two 768-byte tables. Callers first fill TargetPalette, from
// the Dac, StartupPalette or a text screen's colours, and FadeIn then raises a blackened Dac
// towards it.
Palette TargetPalette;
Palette StartupPalette;

void FadeIn() {
  for (int step = 0; step < 64; ++step) {
    WaitRetrace();
    for (int i = 0; i < 256; ++i) {
      uint8_t c[3];
      GetDacEntry(static_cast<uint8_t>(i), c[0], c[1], c[2]);
      for (int k = 0; k < 3; ++k) {
        // Only ever raises, so a component brighter than its target stays so; from black, a target
        // of 20 is reached after 20 steps and held for the other 44.
        if (c[k] < TargetPalette.Bytes[i * 3 + k]) ++c[k];
      }
      SetDacEntry(static_cast<uint8_t>(i), c[0], c[1], c[2]);
    }
  }
  NoteScreenComplete();
}

void FadeOut() {
  for (int step = 0; step < 64; ++step) {
    WaitRetrace();
    for (int i = 1; i < 256; ++i) {
      uint8_t c[3];
      GetDacEntry(static_cast<uint8_t>(i), c[0], c[1], c[2]);
      for (auto& v : c) {
        // Stopping at 0 keeps the unsigned byte from wrapping to 255.
        if (v > 0) --v;
      }
      SetDacEntry(static_cast<uint8_t>(i), c[0], c[1], c[2]);
    }
  }
}

void BlackPalette() {
  WaitRetrace();
  for (int i = 0; i < 256; ++i) SetDacEntry(static_cast<uint8_t>(i), 0, 0, 0);
}

// Must run before BlackPalette, or the target itself becomes black.
void ReadDacPalette() {
  for (int i = 0; i < 256; ++i) {
    uint8_t* e = &TargetPalette.Bytes[i * 3];
    GetDacEntry(static_cast<uint8_t>(i), e[0], e[1], e[2]);
  }
}

void UseStartupPalette() {
  std::memcpy(TargetPalette.Bytes, StartupPalette.Bytes, 768);
}

void ShowStartupPalette() {
  for (int i = 0; i < 256; ++i) {
    const uint8_t* c = &StartupPalette.Bytes[i * 3];
    SetDacEntry(static_cast<uint8_t>(i), c[0], c[1], c[2]);
  }
}

void UseTextColours(const uint8_t* colours48) {
  static constexpr uint8_t kTextDacEntry[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) {
    // Colour 6, source bytes 18 to 20, lands in entry 20, target bytes 60 to 62; entries outside
    // the table keep their earlier target.
    std::memcpy(&TargetPalette.Bytes[kTextDacEntry[i] * 3], colours48 + i * 3, 3);
  }
}
