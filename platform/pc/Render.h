// Drawing the emulated display as a picture, as the VGA would show it: text mode as 720x400
// (9-dot cells, the ninth column repeating the eighth for C0h to DFh, blink, the cursor), the
// graphics modes from their video memory, every colour through the palette registers and the
// Dac. Shared by the headless host's PNG dumps and the window.
#pragma once

#include <cstdint>
#include <vector>

struct Frame {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;  // 0x00RRGGBB, row by row
};

// The display at a moment (which decides the blink and cursor phases).
void RenderDisplay(Frame& frame, int64_t nowMicros);
// Graphics modes 4, 6, 16, 18 and 19.
void RenderGraphicsMode(Frame& frame);
bool WritePng(const char* path, const Frame& frame);
