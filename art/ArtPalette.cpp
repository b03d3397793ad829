// The VGA's text colours and the nearest-colour mapping of a piece's own palette onto them.
#include "art/ArtPalette.h"

#include <cstring>

const uint8_t kVgaTextPalette[48] = {
    0,  0,  0,  0,  0,  42, 0,  42, 0,  0,  42, 42, 42, 0,  0,  42, 0,  42, 42, 21, 0,  42, 42, 42,
    21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63};

bool IsVgaTextPalette(const uint8_t* palette48) {
  return std::memcmp(palette48, kVgaTextPalette, sizeof kVgaTextPalette) == 0;
}

uint8_t NearestVgaColour(int red, int green, int blue, int count) {
  uint8_t best = 0;
  long bestDistance = -1;
  for (int i = 0; i < count; ++i) {
    const uint8_t* c = kVgaTextPalette + i * 3;
    // Weighted as the eye weighs the three (green most, blue least), so that a dim custom blue
    // does not become a grey.
    long dr = red - c[0], dg = green - c[1], db = blue - c[2];
    long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<uint8_t>(i);
    }
  }
  return best;
}

void MapPaletteToVga(const uint8_t* palette48, uint8_t foreground[16], uint8_t background[16],
                     bool iceColours) {
  for (int i = 0; i < 16; ++i) {
    const uint8_t* c = palette48 + i * 3;
    foreground[i] = NearestVgaColour(c[0] & 63, c[1] & 63, c[2] & 63, 16);
    background[i] = NearestVgaColour(c[0] & 63, c[1] & 63, c[2] & 63, iceColours ? 16 : 8);
  }
}

bool CanvasPalette(const ArtCanvas& canvas, uint8_t entries48[48]) {
  if (canvas.Palette.size() != 48 || IsVgaTextPalette(canvas.Palette.data())) return false;
  for (int i = 0; i < 48; ++i) entries48[i] = canvas.Palette[i] & 63;
  return true;
}

void MapCanvasToVgaColours(ArtCanvas& canvas) {
  if (canvas.Palette.size() != 48) return;
  uint8_t foreground[16], background[16];
  MapPaletteToVga(canvas.Palette.data(), foreground, background, canvas.IceColours);
  for (ArtCell& cell : canvas.Cells) {
    const uint8_t a = cell.Attribute;
    if (canvas.IceColours) {
      cell.Attribute = static_cast<uint8_t>(background[a >> 4] << 4 | foreground[a & 15]);
    } else {
      // Without iCE colours only backgrounds 0-7 exist; bit 7 stays the blink bit.
      cell.Attribute =
          static_cast<uint8_t>((a & 0x80) | background[(a >> 4) & 7] << 4 | foreground[a & 15]);
    }
  }
  canvas.Palette.clear();
}
