// Drawing the graphics modes from video memory through the palette registers and the Dac. The
// colours are looked up once a frame and the planes are decoded eight dots at a time, so that a
// frame costs a fraction of a millisecond.
#include <cstring>

#include "platform/pc/Pc.h"
#include "platform/pc/Render.h"

namespace {

// One plane byte spread over eight bytes, leftmost dot (bit 7) in the lowest byte, each byte
// 0 or 1: four planes shifted by their number and or-ed give eight 4-bit colour numbers.
struct PlaneSpread {
  uint64_t Bytes[256];
  PlaneSpread() {
    for (int b = 0; b < 256; ++b) {
      uint64_t v = 0;
      for (int x = 0; x < 8; ++x) v |= static_cast<uint64_t>((b >> (7 - x)) & 1) << (8 * x);
      Bytes[b] = v;
    }
  }
};
const PlaneSpread kSpread;

}  // namespace

uint32_t PaletteColourRgb(int colour) {
  // The colour plane enable register passes the colour's bits, the palette register gives the
  // Dac entry's low six bits (or four, with the colour select's bits 0-1 above them when the
  // mode control's bit 7 asks for 16 pages), the colour select's bits 2-3 its top two.
  const VgaState& v = Pc.Vga;
  const uint8_t palette = v.PaletteRegisters[colour & v.ColourPlaneEnable & 15];
  uint8_t entry = (v.AttributeModeControl & 0x80) ? (palette & 0x0F) | ((v.ColourSelect & 3) << 4)
                                                  : palette & 0x3F;
  entry |= static_cast<uint8_t>((v.ColourSelect & 0x0C) << 4);
  return DacRgb(v.Dac[entry]);
}

void RenderGraphicsMode(Frame& frame) {
  uint8_t mode = Pc.Vga.Mode;
  uint32_t colour[16];
  for (int i = 0; i < 16; ++i) colour[i] = PaletteColourRgb(i);
  switch (mode) {
    case 19: {
      frame.Width = 320;
      frame.Height = 200;
      frame.Pixels.resize(320 * 200);
      uint32_t dac[256];
      for (int i = 0; i < 256; ++i) dac[i] = DacRgb(Pc.Vga.Dac[i]);
      for (int i = 0; i < 320 * 200; ++i) frame.Pixels[i] = dac[Pc.LinearMemory[i]];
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
        uint32_t* out = &frame.Pixels[static_cast<size_t>(y) * frame.Width];
        for (int x = 0; x < frame.Width; ++x) {
          int value = two ? (row[x / 4] >> (6 - 2 * (x % 4))) & 3 : (row[x / 8] >> (7 - x % 8)) & 1;
          out[x] = colour[value];
        }
      }
      break;
    }
    default: {
      int height = mode == 18 ? 480 : 350;
      frame.Width = 640;
      frame.Height = height;
      frame.Pixels.resize(static_cast<size_t>(640) * height);
      uint32_t* out = frame.Pixels.data();
      for (int offset = 0; offset < height * 80; ++offset, out += 8) {
        uint64_t values =
            kSpread.Bytes[Pc.Planes[0][offset]] | kSpread.Bytes[Pc.Planes[1][offset]] << 1 |
            kSpread.Bytes[Pc.Planes[2][offset]] << 2 | kSpread.Bytes[Pc.Planes[3][offset]] << 3;
        for (int x = 0; x < 8; ++x) out[x] = colour[(values >> (8 * x)) & 15];
      }
      break;
    }
  }
}
