// Drawing the two pictures. Everything is computed from fixed formulas and a fixed random
// seed, so every build writes the same files. Letters come from the VGA font, scaled up.
#include "tools/lumivox-demo/Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/pc/Font.h"

namespace {

// A small fixed pseudo-random sequence (xorshift), the same on every build.
struct Random {
  uint32_t State;
  explicit Random(uint32_t seed) : State(seed) {}
  uint32_t Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B)};
}

// Fills palette entries first..first+count-1 with a gradient through the given stops.
void Gradient(std::vector<Rgb>& palette, int first, int count, const std::vector<Rgb>& stops) {
  for (int i = 0; i < count; ++i) {
    double t = count == 1 ? 0 : static_cast<double>(i) / (count - 1) * (stops.size() - 1);
    size_t k = std::min(static_cast<size_t>(t), stops.size() - 2);
    palette[first + i] = Mix(stops[k], stops[k + 1], t - k);
  }
}

bool GlyphPixel(uint8_t ch, int x, int y) {
  const uint8_t* font = VgaFont();
  return (font[ch * 16 + y] >> (7 - x)) & 1;
}

// Calls plot(x, y) for every pixel of text in the VGA font scaled by sx, sy.
template <typename Plot>
void DrawText(const char* text, int left, int top, int sx, int sy, Plot plot) {
  for (int i = 0; text[i]; ++i) {
    for (int gy = 0; gy < 16; ++gy) {
      for (int gx = 0; gx < 8; ++gx) {
        if (!GlyphPixel(static_cast<uint8_t>(text[i]), gx, gy)) continue;
        for (int dy = 0; dy < sy; ++dy) {
          for (int dx = 0; dx < sx; ++dx) plot(left + (i * 8 + gx) * sx + dx, top + gy * sy + dy);
        }
      }
    }
  }
}

// The 8x8 ordered-dither threshold, 0..63.
int Bayer(int x, int y) {
  static const uint8_t kMatrix[8][8] = {
      {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
      {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
      {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
      {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  return kMatrix[y & 7][x & 7];
}

// A level between palette entries first and last, dithered: value 0..1 along the ramp.
uint8_t Dither(double value, int first, int last, int x, int y) {
  double pos = std::clamp(value, 0.0, 1.0) * (last - first);
  int base = static_cast<int>(pos);
  double frac = pos - base;
  int c = first + base + (frac * 64 > Bayer(x, y) + 0.5 ? 1 : 0);
  return static_cast<uint8_t>(std::min(c, last));
}

}  // namespace

Picture DrawOpeningPicture() {
  constexpr int W = 320, H = 200, Horizon = 128;
  Picture p;
  p.Width = W;
  p.Height = H;
  p.Pixels.assign(W * H, 0);
  p.Palette.assign(256, Rgb{});
  // 1..63 sky, 64..127 chrome, 128..159 floor, 160..191 sun, 192..223 glow, 224..255 text.
  Gradient(p.Palette, 1, 63,
           {{4, 2, 20}, {20, 8, 60}, {70, 16, 110}, {160, 40, 130}, {250, 110, 90}});
  Gradient(p.Palette, 64, 32, {{40, 70, 160}, {150, 200, 255}, {255, 255, 255}});
  Gradient(p.Palette, 96, 32, {{60, 30, 10}, {200, 120, 30}, {255, 230, 120}});
  Gradient(p.Palette, 128, 32, {{14, 4, 30}, {60, 10, 90}, {255, 60, 200}, {120, 255, 255}});
  Gradient(p.Palette, 160, 32, {{255, 250, 120}, {255, 160, 40}, {240, 40, 120}});
  Gradient(p.Palette, 192, 32, {{40, 20, 70}, {200, 200, 255}, {255, 255, 255}});
  Gradient(p.Palette, 224, 32, {{0, 60, 90}, {60, 220, 255}, {220, 255, 255}});
  auto at = [&](int x, int y) -> uint8_t& { return p.Pixels[static_cast<size_t>(y) * W + x]; };

  // Sky: a gradient towards the horizon with a slow plasma ripple through it.
  for (int y = 0; y < Horizon; ++y) {
    for (int x = 0; x < W; ++x) {
      double plasma = std::sin(x / 23.0 + y / 37.0) + std::sin(std::hypot(x - 90, y - 40) / 19.0) +
                      std::sin(x / 41.0 - y / 13.0);
      double v = static_cast<double>(y) / Horizon + plasma * 0.035;
      at(x, y) = static_cast<uint8_t>(1 + std::clamp(static_cast<int>(v * 62), 0, 62));
    }
  }
  Random random(1995);
  for (int i = 0; i < 90; ++i) {
    int x = random.Below(W), y = random.Below(Horizon - 50);
    at(x, y) = static_cast<uint8_t>(200 + random.Below(24));
    if (i % 9 == 0 && x > 0 && x < W - 1 && y > 0) {
      at(x - 1, y) = at(x + 1, y) = at(x, y - 1) = at(x, y + 1) = 205;
    }
  }
  // The sun, cut by widening bands towards its lower edge, and its glow.
  const int sunX = 160, sunY = Horizon - 4, sunR = 46;
  for (int y = sunY - sunR; y < Horizon; ++y) {
    for (int x = sunX - sunR; x <= sunX + sunR; ++x) {
      double d = std::hypot(x - sunX, y - sunY);
      if (d > sunR) continue;
      int fromTop = y - (sunY - sunR);
      bool band = y > sunY - 22 && ((y - (sunY - 22)) % 9) < 1 + (y - (sunY - 22)) / 9;
      if (!band) at(x, y) = static_cast<uint8_t>(160 + std::min(31, fromTop * 31 / (sunR + 4)));
    }
  }
  // Hills in front of the sun.
  for (int x = 0; x < W; ++x) {
    double h = 8 + 6 * std::sin(x / 17.0) + 4 * std::sin(x / 7.0 + 1) + 5 * std::sin(x / 53.0 + 2);
    if (x > 110 && x < 210) h *= 0.4 + 0.6 * std::abs(x - 160) / 50.0;
    for (int y = Horizon - static_cast<int>(h); y < Horizon; ++y) at(x, y) = 129;
  }
  // The floor: a dark plane with a perspective grid, brighter towards the viewer.
  for (int y = Horizon; y < H; ++y) {
    for (int x = 0; x < W; ++x) at(x, y) = 128;
  }
  for (int k = 1; k < 14; ++k) {
    int y = Horizon + static_cast<int>(std::pow(k, 1.9) * 0.8);
    if (y >= H) break;
    uint8_t c = static_cast<uint8_t>(138 + std::min(21, k * 2));
    for (int x = 0; x < W; ++x) at(x, y) = c;
  }
  for (int k = -12; k <= 12; ++k) {
    for (int y = Horizon; y < H; ++y) {
      double t = static_cast<double>(y - Horizon) / (H - Horizon);
      int x = sunX + static_cast<int>(k * 34 * t * 1.6);
      if (x >= 0 && x < W) at(x, y) = static_cast<uint8_t>(140 + static_cast<int>(t * 19));
    }
  }
  for (int x = 0; x < W; ++x) at(x, Horizon) = 158;

  // The title in chrome: an outline and a shadow first, then the letters.
  const char* title = "LUMIVOX";
  const int sx = 5, sy = 4, left = (W - 7 * 8 * sx) / 2, top = 14;
  std::vector<uint8_t> mask(W * H, 0);
  DrawText(title, left, top, sx, sy, [&](int x, int y) {
    if (x >= 0 && x < W && y >= 0 && y < H) mask[y * W + x] = 1;
  });
  for (int y = 1; y < H - 3; ++y) {
    for (int x = 1; x < W - 3; ++x) {
      if (mask[y * W + x]) {
        at(x + 3, y + 3) = 0;
      }
    }
  }
  for (int y = 1; y < H - 1; ++y) {
    for (int x = 1; x < W - 1; ++x) {
      if (!mask[y * W + x] && (mask[y * W + x - 1] || mask[y * W + x + 1] ||
                               mask[(y - 1) * W + x] || mask[(y + 1) * W + x])) {
        at(x, y) = 64;
      }
    }
  }
  const int mid = top + 8 * sy;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      if (!mask[y * W + x]) continue;
      int c;
      if (y < mid) {
        c = 64 + 4 + (y - top) * 27 / (mid - top);  // blue sky reflection up to white
      } else {
        c = 96 + (y - mid) * 31 / (top + 16 * sy - mid);  // brown to gold below the horizon
      }
      bool highlight = (x + y) % 23 == 0 && y < mid;
      at(x, y) = static_cast<uint8_t>(highlight ? 127 : std::clamp(c, 64, 127));
    }
  }
  const char* subtitle = "TEXT-MODE ART COLLECTION";
  int subLeft = (W - static_cast<int>(std::strlen(subtitle)) * 8) / 2;
  DrawText(subtitle, subLeft + 1, 86, 1, 1, [&](int x, int y) { at(x, y) = 0; });
  DrawText(subtitle, subLeft, 85, 1, 1,
           [&](int x, int y) { at(x, y) = static_cast<uint8_t>(230 + (y - 85) * 25 / 16); });
  return p;
}

Picture DrawClosingPicture() {
  constexpr int W = 640, H = 480, Horizon = 330;
  Picture p;
  p.Width = W;
  p.Height = H;
  p.Pixels.assign(W * H, 0);
  p.Palette = {{0, 0, 0},       {6, 6, 28},      {14, 18, 58},    {30, 34, 96},
               {58, 48, 128},   {104, 62, 150},  {184, 92, 142},  {244, 156, 124},
               {44, 32, 84},    {20, 14, 42},    {8, 18, 46},     {252, 246, 222},
               {196, 186, 158}, {120, 220, 255}, {255, 255, 255}, {190, 196, 255}};
  auto at = [&](int x, int y) -> uint8_t& { return p.Pixels[static_cast<size_t>(y) * W + x]; };
  // Sky: navy at the top through purple to a peach glow at the horizon.
  for (int y = 0; y < Horizon; ++y) {
    double t = std::pow(static_cast<double>(y) / Horizon, 1.6);
    for (int x = 0; x < W; ++x) at(x, y) = Dither(t, 1, 7, x, y);
  }
  Random random(0x4C56);
  for (int i = 0; i < 260; ++i) {
    int x = random.Below(W), y = random.Below(Horizon * 2 / 3);
    at(x, y) = random.Below(5) == 0 ? 14 : 15;
    if (i % 23 == 0 && x > 1 && x < W - 2 && y > 1) {
      at(x - 1, y) = at(x + 1, y) = at(x, y - 1) = at(x, y + 1) = 15;
    }
  }
  // The moon with a few darker seas.
  const int moonX = 470, moonY = 110, moonR = 38;
  for (int y = moonY - moonR - 12; y <= moonY + moonR + 12; ++y) {
    for (int x = moonX - moonR - 12; x <= moonX + moonR + 12; ++x) {
      double d = std::hypot(x - moonX, y - moonY);
      if (d <= moonR) {
        double sea = std::sin(x / 9.0) * std::sin(y / 7.0 + 1) + std::sin((x + y) / 13.0);
        at(x, y) = sea > 0.9 ? 12 : 11;
      } else if (d <= moonR + 12 && Bayer(x, y) > (d - moonR) * 5 + 8) {
        at(x, y) = 5;  // a faint halo
      }
    }
  }
  // Two mountain ranges, the far one lighter.
  auto ridge = [](int x, double base, double scale, double phase) {
    return base - scale * (0.5 * std::sin(x / 61.0 + phase) + 0.3 * std::sin(x / 23.0 + phase * 2) +
                           0.2 * std::sin(x / 9.0 + phase * 3) + 0.6 * std::sin(x / 150.0));
  };
  for (int x = 0; x < W; ++x) {
    int far = static_cast<int>(ridge(x, 270, 60, 0.7));
    int nearTop = static_cast<int>(ridge(x, 312, 40, 2.1));
    for (int y = std::max(0, far); y < Horizon; ++y) at(x, y) = 8;
    for (int y = std::max(0, nearTop); y < Horizon; ++y) at(x, y) = 9;
  }
  // The lake: the sky mirrored and darkened, broken into ripples, with the moon's path.
  for (int y = Horizon; y < H; ++y) {
    double depth = static_cast<double>(y - Horizon) / (H - Horizon);
    for (int x = 0; x < W; ++x) {
      double ripple = std::sin(x / (6.0 + depth * 20) + y * 1.7) * 0.08;
      double t = std::clamp(0.55 - depth * 0.6 + ripple, 0.0, 1.0);
      at(x, y) = Dither(t, 1, 5, x, y);
      if (at(x, y) == 1) at(x, y) = 10;
    }
    // The moon's path on the water: broken strokes that widen towards the viewer.
    int half = 6 + static_cast<int>(depth * 40);
    if (y % 2) continue;
    for (int x = moonX - half; x <= moonX + half; ++x) {
      double edge = 1.0 - std::abs(x - moonX) / static_cast<double>(half);
      double s = std::sin(x * 0.21 + y * 5.3) + std::sin(x * 0.07 - y * 2.9) + edge * 1.6;
      if (s > 1.3) at(x, y) = s > 2.2 ? 11 : 12;
    }
  }
  for (int x = 0; x < W; ++x) at(x, Horizon) = 9;
  // Farewell lettering over the water.
  const char* farewell = "THANKS FOR WATCHING";
  int left = (W - 19 * 16) / 2;
  DrawText(farewell, left + 3, 392 + 3, 2, 2, [&](int x, int y) { at(x, y) = 0; });
  DrawText(farewell, left, 392, 2, 2, [&](int x, int y) { at(x, y) = y < 392 + 14 ? 14 : 13; });
  const char* name = "LUMIVOX";
  DrawText(name, (W - 7 * 8) / 2, 440, 1, 1, [&](int x, int y) { at(x, y) = 15; });
  return p;
}
