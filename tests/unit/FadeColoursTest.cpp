// The window's fades: a picture drawn once as Dac entry numbers, scaled once and mapped through
// each new Dac gives exactly the dots of drawing and scaling the whole picture again.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "host/sdl/SdlWindow.h"
#include "platform/Machine.h"
#include "platform/pc/PictureScaler.h"
#include "platform/pc/Render.h"
#include "tests/support/TestMachine.h"

namespace {

void SetMode(uint8_t mode) {
  Registers r;
  r.ax = mode;
  CallInterrupt(0x10, r);
}

// Video memory of random dots or cells, a visible cursor and blinking cells in text modes.
void FillDisplay(uint8_t mode, std::mt19937& random) {
  SetMode(mode);
  auto fill = [&](uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(random());
  };
  if (mode <= 3) {
    fill(Pc.TextMemory, 0x4000);
    Pc.Vga.Crtc[0x0A] = 13;
    Pc.Vga.Crtc[0x0B] = 14;
  } else if (mode == 19) {
    fill(Pc.LinearMemory, sizeof Pc.LinearMemory);
  } else if (mode == 4) {
    fill(Pc.TextMemory, 0x4000);
  } else {
    for (auto& plane : Pc.Planes) fill(plane, sizeof plane);
  }
  // Palette registers that point outside the first 16 entries, as programs set them.
  for (int i = 0; i < 16; ++i) Pc.Vga.PaletteRegisters[i] = static_cast<uint8_t>(random() & 63);
}

// A fade step: every Dac entry scaled towards black (step of 64), others random.
void SetDac(const uint8_t (&start)[256][3], int step, std::mt19937& random) {
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      Pc.Vga.Dac[i][c] = step < 0 ? static_cast<uint8_t>(random() & 63)
                                  : static_cast<uint8_t>(start[i][c] * step / 63);
    }
  }
}

TEST(FadeColoursTest, MappedEntriesGiveTheDotsOfTheWholeDrawing) {
  StartTestMachine();
  std::mt19937 random(18);
  struct Size {
    bool Smooth;
    int W, H;
  };
  const Size sizes[] = {{false, 1280, 960},
                        {false, 640, 480},
                        {false, 1600, 1200},
                        {true, 1280, 960},
                        {true, 400, 300}};
  // Mode 0x83: text mostly blank (long runs of one colour beside fine detail), as art is.
  for (uint8_t screen : {3, 0x83, 1, 19, 18, 16, 4}) {
    const uint8_t mode = screen & 0x7F;
    SCOPED_TRACE(static_cast<int>(screen));
    FillDisplay(mode, random);
    if (screen == 0x83) {
      for (int i = 0; i < 0x2000; ++i) {
        if (random() % 8 != 0) Pc.TextMemory[i * 2] = ' ';
        Pc.TextMemory[i * 2 + 1] = static_cast<uint8_t>(0x07 | (i / 160 % 3) << 4);
      }
    }
    const int64_t now = FrameStartMicros(3);
    uint8_t start[256][3];
    SetDac(start, -1, random);
    std::memcpy(start, Pc.Vga.Dac, sizeof start);
    IndexFrame indices;
    RenderDisplayIndices(indices, now);
    Frame picture;
    RenderDisplay(picture, now);
    // Pixel scaling: whole multiples of the frame (sharp taps with no seam).
    SDL_Rect pixel = PixelPicture(1600, 1200, picture.Width, picture.Height);
    std::vector<Size> all(std::begin(sizes), std::end(sizes));
    all.push_back(Size{false, pixel.w, pixel.h});
    for (const Size& s : all) {
      SCOPED_TRACE(std::to_string(s.W) + "x" + std::to_string(s.H) + (s.Smooth ? " smooth" : ""));
      PictureScaler full, mapped;
      full.SetSmooth(s.Smooth);
      mapped.SetSmooth(s.Smooth);
      mapped.ScaleIndices(indices, s.W, s.H);
      std::vector<uint32_t> expected(static_cast<size_t>(s.W) * s.H), got(expected.size());
      // A step writes only the dots whose colour changed, and gives the rectangle around them
      // (the part sent to the display): the same Dac twice writes nothing.
      int previousStep = -2;
      for (int step : {40, 40, 0, -1, 63}) {
        SetDac(start, step, random);
        RenderDisplay(picture, now);
        full.Scale(picture, s.W, s.H, expected.data(), s.W);
        uint32_t colours[256];
        DacColours(colours);
        const std::vector<uint32_t> before = got;
        int x = 0, y = 0, w = 0, h = 0;
        const bool wrote = mapped.MapIndices(colours, got.data(), s.W, x, y, w, h);
        if (step == previousStep) {
          EXPECT_FALSE(wrote);
        }
        previousStep = step;
        size_t differing = 0, outside = 0;
        for (size_t i = 0; i < got.size(); ++i) {
          differing += got[i] != expected[i];
          const int dx = static_cast<int>(i % s.W), dy = static_cast<int>(i / s.W);
          const bool inside = wrote && dx >= x && dx < x + w && dy >= y && dy < y + h;
          outside += got[i] != before[i] && !inside;
        }
        ASSERT_EQ(differing, 0u) << "step " << step;
        ASSERT_EQ(outside, 0u) << "step " << step;
      }
      std::memcpy(Pc.Vga.Dac, start, sizeof start);
    }
  }
}

TEST(FadeColoursTest, OnlyTheDacMayDifferForTheEntriesToStand) {
  StartTestMachine();
  SetMode(3);
  DisplayInputs a, b;
  CaptureDisplayInputs(a, 0);
  Pc.Vga.Dac[7][1] ^= 1;
  CaptureDisplayInputs(b, 0);
  EXPECT_NE(a.Bytes, b.Bytes);
  EXPECT_TRUE(SameDisplayButDac(a, b));
  Pc.Vga.PaletteRegisters[1] ^= 1;
  CaptureDisplayInputs(b, 0);
  EXPECT_FALSE(SameDisplayButDac(a, b));
  Pc.Vga.PaletteRegisters[1] ^= 1;
  Pc.TextMemory[1] ^= 0x10;
  CaptureDisplayInputs(b, 0);
  EXPECT_FALSE(SameDisplayButDac(a, b));
}

}  // namespace
