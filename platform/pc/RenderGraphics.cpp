// Drawing the graphics modes from video memory through the palette registers and the Dac.
#include <cstring>

#include "platform/pc/Pc.h"
#include "platform/pc/Render.h"

namespace {

uint32_t Rgb(const uint8_t* e) {
  auto c = [](uint8_t v) { return static_cast<uint32_t>((v & 63) * 255 / 63); };
  return (c(e[0]) << 16) | (c(e[1]) << 8) | c(e[2]);
}

uint32_t Through(int value) {
  return Rgb(Pc.Vga.Dac[Pc.Vga.PaletteRegisters[value & 15] & 0x3F]);
}

}  // namespace

void RenderGraphicsMode(Frame& frame) {
  uint8_t mode = Pc.Vga.Mode;
  switch (mode) {
    case 19: {
      frame.Width = 320;
      frame.Height = 200;
      frame.Pixels.resize(320 * 200);
      for (int i = 0; i < 320 * 200; ++i) frame.Pixels[i] = Rgb(Pc.Vga.Dac[Pc.LinearMemory[i]]);
      break;
    }
    case 4:
    case 5:
    case 6: {
      bool two = mode != 6;
      frame.Width = two ? 320 : 640;
      frame.Height = 200;
      frame.Pixels.resize(static_cast<size_t>(frame.Width) * 200);
      for (int y = 0; y < 200; ++y) {
        const uint8_t* row = &Pc.TextMemory[(y % 2) * 8192 + (y / 2) * 80];
        for (int x = 0; x < frame.Width; ++x) {
          int value = two ? (row[x / 4] >> (6 - 2 * (x % 4))) & 3 : (row[x / 8] >> (7 - x % 8)) & 1;
          frame.Pixels[y * frame.Width + x] = Through(value);
        }
      }
      break;
    }
    default: {
      int height = mode == 18 ? 480 : 350;
      frame.Width = 640;
      frame.Height = height;
      frame.Pixels.resize(static_cast<size_t>(640) * height);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 640; ++x) {
          int offset = y * 80 + x / 8, bit = 7 - x % 8, value = 0;
          for (int p = 0; p < 4; ++p) value |= ((Pc.Planes[p][offset] >> bit) & 1) << p;
          frame.Pixels[y * 640 + x] = Through(value);
        }
      }
      break;
    }
  }
}
