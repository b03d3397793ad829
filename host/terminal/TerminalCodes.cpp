// Colours and glyphs as terminal bytes.
#include "host/terminal/TerminalCodes.h"

#include <strings.h>

#include <cstring>

#include "platform/Cp437.h"

namespace {

// Bit 31 lies above the 24 bits of an RGB value, so a marked palette index can't equal a true
// colour, and FormatColourParameters picks its form by this bit alone.
constexpr uint32_t kPaletteMark = 0x80000000u;
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int NearestCubeStep(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    int d = v - kCubeLevels[i], b = v - kCubeLevels[best];
    // Strictly nearer, so a tie keeps the lower step: 115 is 20 from both 95 and 135 and stays at
    // 95.
    if (d * d < b * b) best = i;
  }
  return best;
}

bool EndsWith(const char* text, const char* tail) {
  size_t n = std::strlen(text), m = std::strlen(tail);
  // The length test must come first: with a shorter text, n - m would wrap and point outside it.
  return n >= m && std::strcmp(text + n - m, tail) == 0;
}

}  // namespace

ColourDepth ChooseColourDepth(const char* colorterm, const char* term) {
  if (colorterm && (strcasecmp(colorterm, "truecolor") == 0 || strcasecmp(colorterm, "24bit") == 0))
    return ColourDepth::TrueColour;
  if (term && EndsWith(term, "-direct")) return ColourDepth::TrueColour;
  return ColourDepth::Palette256;
}

uint8_t Xterm256Index(uint32_t rgb) {
  int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // The cube is a grid, so its nearest point is the nearest step in each component; the grey
  // ramp's nearest is the step nearest the mean.
  int cr = NearestCubeStep(r), cg = NearestCubeStep(g), cb = NearestCubeStep(b);
  auto distance = [&](int x, int y, int z) {
    return (r - x) * (r - x) + (g - y) * (g - y) + (b - z) * (b - z);
  };
  int cube = distance(kCubeLevels[cr], kCubeLevels[cg], kCubeLevels[cb]);
  int mean = (r + g + b) / 3;
  // Grey levels run from 8 to 238 in tens, and the 5 rounds to the nearest: a mean of 100 gives 97
  // / 10 = 9, level 98.
  int grey = mean <= 8 ? 0 : mean >= 238 ? 23 : (mean - 8 + 5) / 10;
  int best = 8 + 10 * grey;
  // The mean's rounding can miss by a step: look at the neighbours.
  for (int s = grey - 1; s <= grey + 1; ++s) {
    if (s < 0 || s > 23) continue;
    int level = 8 + 10 * s;
    if (distance(level, level, level) < distance(best, best, best)) {
      grey = s;
      best = level;
    }
  }
  // On a tie the cube wins. Black is exact there and becomes 16, while the darkest grey is 8 in
  // each component.
  if (distance(best, best, best) < cube) return static_cast<uint8_t>(232 + grey);
  return static_cast<uint8_t>(16 + 36 * cr + 6 * cg + cb);
}

uint32_t WireColour(uint32_t rgb, ColourDepth depth) {
  if (depth == ColourDepth::TrueColour) return rgb & 0xFFFFFF;
  return kPaletteMark | Xterm256Index(rgb);
}

size_t FormatNumber(char* out, unsigned value) {
  char digits[10];
  size_t n = 0;
  // The test comes last so that zero still writes one digit. Digits come out lowest first and are
  // reversed below; ten hold the largest 32-bit value.
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return n;
}

size_t FormatColourParameters(char* out, uint32_t wire, bool background) {
  size_t n = 0;
  out[n++] = background ? '4' : '3';
  out[n++] = '8';
  out[n++] = ';';
  if (wire & kPaletteMark) {
    out[n++] = '5';
    out[n++] = ';';
    n += FormatNumber(out + n, wire & 0xFF);
    return n;
  }
  out[n++] = '2';
  for (int shift = 16; shift >= 0; shift -= 8) {
    out[n++] = ';';
    n += FormatNumber(out + n, (wire >> shift) & 0xFF);
  }
  return n;
}

size_t EncodeGlyph(char* out, char32_t cp) {
  // The replacement has to precede the encoding, so that EncodeUtf8 gets only printable
  // candidates.
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
    cp = U'?';
  return EncodeUtf8(out, cp);
}
