// The window's picture: its 4:3 place in the window and the sharp enlargement of the frame.
#include <gtest/gtest.h>

#include "host/sdl/SdlHost.h"
#include "host/sdl/SdlWindow.h"
#include "platform/pc/PictureScaler.h"

namespace {

// Checks the arithmetic that brings a frame to the window: where the picture goes, how large it is
// and what colour each window dot gets. FitPicture and PixelPicture give rectangles, PictureScaler
// enlarges a whole Frame, and ChangedRectangle with ScaleChanged redoes only the part that differs
// from the frame before. ScaleChanged patches its target, so the buffer must already hold the
// previous frame at the same size. Several tests use frames of pure black and white, so that any
// other value in the output counts as a blend.
TEST(WindowScalingTest, PictureIsTheLargestMultipleOf640x480WithBars) {
  struct Case {
    int W, H, X, Y, PW, PH;
  } cases[] = {
      {1280, 960, 0, 0, 1280, 960},     {1920, 1080, 320, 60, 1280, 960},
      {1300, 2000, 10, 520, 1280, 960}, {640, 480, 0, 0, 640, 480},
      {1279, 960, 319, 240, 640, 480},  {3840, 2160, 640, 120, 2560, 1920},
      {400, 400, 0, 50, 400, 300},      {320, 240, 0, 0, 320, 240},
  };
  // The factor is whole and must fit both ways: 1920x1080 has room for three across but two down,
  // so 1280x960 with bars of 320 and 60. At 1279 wide the factor drops to 1, and the odd dot left
  // over makes the left bar 319. Windows below 640x480 get the largest 4:3 picture instead, such
  // as 400x300 in 400x400.
  for (const Case& c : cases) {
    SDL_Rect r = FitPicture(c.W, c.H);
    EXPECT_EQ(r.x, c.X) << c.W << "x" << c.H;
    EXPECT_EQ(r.y, c.Y) << c.W << "x" << c.H;
    EXPECT_EQ(r.w, c.PW) << c.W << "x" << c.H;
    EXPECT_EQ(r.h, c.PH) << c.W << "x" << c.H;
  }
}

TEST(WindowScalingTest, FirstSizeIsTwice640x480WhereTheScreenAllows) {
  int w = 0, h = 0;
  ChooseWindowSize(1920, 1050, w, h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 960);
  // The width would do, but 740 rows cannot hold 960.
  ChooseWindowSize(1366, 740, w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

// Neighbouring dots always differ, so an edge shifted or smeared by a single dot shows.
Frame Checkerboard(int width, int height) {
  Frame f;
  f.Width = width;
  f.Height = height;
  f.Pixels.resize(width * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) f.Pixels[y * width + x] = (x + y) % 2 ? 0xFFFFFF : 0x000000;
  }
  return f;
}

TEST(WindowScalingTest, WholeMultiplesAreExactDots) {
  Frame f = Checkerboard(640, 480);
  std::vector<uint32_t> out(1280 * 960);
  PictureScaler scaler;
  scaler.Scale(f, 1280, 960, out.data(), 1280);
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x < 1280; ++x) {
      ASSERT_EQ(out[y * 1280 + x], f.Pixels[(y / 2) * 640 + x / 2]) << x << "," << y;
    }
  }
}

TEST(WindowScalingTest, TextFrameBlendsAtMostOneDotPerSeam) {
  // Cells of 9x16 dots (720x400) or of 8x16 (640x400, the 8-dot mode), alternately black and
  // white: 79 seams across, 24 down.
  for (int cellWidth : {9, 8}) {
    SCOPED_TRACE(cellWidth);
    const int width = 80 * cellWidth;
    Frame f;
    f.Width = width;
    f.Height = 400;
    f.Pixels.resize(static_cast<size_t>(width) * 400);
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < width; ++x) {
        f.Pixels[y * width + x] = (x / cellWidth + y / 16) % 2 ? 0xFFFFFF : 0;
      }
    }
    std::vector<uint32_t> out(1280 * 960);
    PictureScaler scaler;
    scaler.Scale(f, 1280, 960, out.data(), 1280);
    auto blended = [](uint32_t p) { return p != 0 && p != 0xFFFFFF; };
    int blendedColumns = 0, blendedRows = 0;
    for (int x = 0; x < 1280; ++x) blendedColumns += blended(out[5 * 1280 + x]);
    for (int y = 0; y < 960; ++y) blendedRows += blended(out[y * 1280 + 5]);
    EXPECT_LE(blendedColumns, 79);
    EXPECT_LE(blendedRows, 24);
    // Corners map to the frame's corners.
    EXPECT_EQ(out[0], f.Pixels[0]);
    EXPECT_EQ(out[1279], f.Pixels[width - 1]);
    EXPECT_EQ(out[959 * 1280], f.Pixels[399 * width]);
    // A blend is an even mix of the channels, and sits between its two neighbours.
    for (uint32_t p : out) {
      uint32_t r = p >> 16, g = (p >> 8) & 255, b = p & 255;
      ASSERT_EQ(r, g);
      ASSERT_EQ(g, b);
    }
  }
}

TEST(WindowScalingTest, FlatColourStaysFlat) {
  Frame f;
  f.Width = 320;
  f.Height = 200;
  // The three channels differ, so a swapped or badly rounded channel shows. Rows grow 4.8 times
  // here, so mixing two equal colours is covered too.
  f.Pixels.assign(320 * 200, 0x123456);
  std::vector<uint32_t> out(1280 * 960, 0);
  PictureScaler scaler;
  scaler.Scale(f, 1280, 960, out.data(), 1280);
  for (uint32_t p : out) ASSERT_EQ(p, 0x123456u);
}

TEST(WindowScalingTest, ScalingWhatChangedGivesTheWholeScaleOfTheNewFrame) {
  Frame before;
  before.Width = 720;
  before.Height = 400;
  before.Pixels.resize(720 * 400);
  uint32_t seed = 1;
  // Noise makes nearly every dot differ from its neighbours, so a patch placed one dot off is
  // noticed. The shift leaves 24 bits of colour.
  for (uint32_t& p : before.Pixels) p = (seed = seed * 1103515245 + 12345) >> 8;
  Frame after = before;
  for (int y = 128; y < 144; ++y) {
    for (int x = 63; x < 108; ++x) after.Pixels[y * 720 + x] ^= 0x00FFFFFF;  // a blinking word
  }
  int left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(ChangedRectangle(before, after, left, top, right, bottom));
  // The edges are inclusive: columns 63 to 107 and rows 128 to 143 are the last ones changed, not
  // the ones after.
  EXPECT_EQ(left, 63);
  EXPECT_EQ(right, 107);
  EXPECT_EQ(top, 128);
  EXPECT_EQ(bottom, 143);
  EXPECT_FALSE(ChangedRectangle(after, after, left, top, right, bottom));

  PictureScaler scaler;
  std::vector<uint32_t> changed(1280 * 960), whole(1280 * 960);
  scaler.Scale(before, 1280, 960, changed.data(), 1280);
  // The rectangle is worked out again because the call on equal frames used the same variables.
  ChangedRectangle(before, after, left, top, right, bottom);
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(scaler.ScaleChanged(after, left, top, right, bottom, 1280, 960, changed.data(), 1280,
                                  x, y, w, h));
  scaler.Scale(after, 1280, 960, whole.data(), 1280);
  // Comparing the whole buffers finds dots that were missed as well as dots spoiled outside the
  // patch.
  EXPECT_EQ(changed, whole);
  // Only the word's neighbourhood was written: about 80x38 of the window's dots.
  EXPECT_LE(w, 84);
  EXPECT_LE(h, 42);
  EXPECT_GE(x, 110);
  EXPECT_GE(y, 305);
}

// SDL's drivers that draw nowhere count as a window only when SDL_VIDEODRIVER names them.
TEST(WindowDriver, OffscreenAndDummyDriversOnlyWhenAskedForByName) {
  // A driver that draws nowhere needs its own name, in any case of letters; naming the other such
  // driver does not count. A real driver shows whatever was chosen, and a null driver does not.
  const struct {
    const char *Driver, *Chosen;
    bool Shows;
  } cases[] = {
      {"x11", nullptr, true},           {"wayland", "x11", true},    {"offscreen", nullptr, false},
      {"dummy", nullptr, false},        {"offscreen", "x11", false}, {"dummy", "offscreen", false},
      {"offscreen", "offscreen", true}, {"dummy", "DUMMY", true},    {nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VideoDriverShows(c.Driver, c.Chosen), c.Shows)
        << (c.Driver ? c.Driver : "none") << " / " << (c.Chosen ? c.Chosen : "none");
  }
}

// A one-dot pattern (alternate dots lit) in 720x400, as the three scalings put it on 1280x960.
TEST(WindowScalingKinds, SharpBlendsOnlyAtSeamsSmoothEverywherePixelNowhere) {
  Frame f = Checkerboard(720, 400);
  auto blendedShare = [](const std::vector<uint32_t>& out, int width, int height) {
    long blends = 0;
    for (uint32_t p : out) blends += p != 0 && p != 0xFFFFFF;
    return static_cast<double>(blends) / (static_cast<double>(width) * height);
  };
  std::vector<uint32_t> sharp(1280 * 960), smooth(1280 * 960);
  PictureScaler sharpScaler, smoothScaler;
  // Smoothing is a setting of the scaler object, so two objects are used and it is set before
  // scaling.
  smoothScaler.SetSmooth(true);
  sharpScaler.Scale(f, 1280, 960, sharp.data(), 1280);
  smoothScaler.Scale(f, 1280, 960, smooth.data(), 1280);
  // Sharp: at most one blended dot per seam on each axis; smooth blends nearly every dot.
  EXPECT_LT(blendedShare(sharp, 1280, 960), 0.8);
  EXPECT_GT(blendedShare(smooth, 1280, 960), 0.95);
  // Pixel: the largest whole multiple on both axes (1 for 720x400 in 1280x960, 2 in 1600x1200),
  // centred, and every dot an exact square.
  const SDL_Rect one = PixelPicture(1280, 960, 720, 400), two = PixelPicture(1600, 1200, 720, 400);
  // 1280 / 720 and 960 / 400 both allow a factor of 1, leaving (1280 - 720) / 2 = 280 on the left.
  // In 1600x1200 the width limits the factor to 2, although the height would allow 3.
  EXPECT_EQ(one.x, 280);
  EXPECT_EQ(one.y, 280);
  EXPECT_EQ(one.w, 720);
  EXPECT_EQ(one.h, 400);
  EXPECT_EQ(two.w, 1440);
  EXPECT_EQ(two.h, 800);
  EXPECT_EQ(two.x, 80);
  EXPECT_EQ(two.y, 200);
  const SDL_Rect small = PixelPicture(320, 240, 720, 400);  // never below one dot a dot
  EXPECT_EQ(small.w, 720);
  std::vector<uint32_t> pixel(1440 * 800);
  // The sharp scaler serves here as well, since at a whole multiple no seam falls inside a window
  // dot.
  sharpScaler.Scale(f, 1440, 800, pixel.data(), 1440);
  EXPECT_EQ(blendedShare(pixel, 1440, 800), 0.0);
  // The odd steps reach both halves of the doubled dots without checking all of them.
  for (int y = 0; y < 800; y += 7) {
    for (int x = 0; x < 1440; x += 5) {
      ASSERT_EQ(pixel[y * 1440 + x], f.Pixels[(y / 2) * 720 + x / 2]) << x << "," << y;
    }
  }
}

TEST(WindowScalingKinds, LumivoxScaleNamesOneOfThree) {
  // Starting from another value shows that the null case really stores Sharp. Each name tried
  // later also differs from the value before it.
  PictureScaling s = PictureScaling::Pixel;
  EXPECT_TRUE(ParsePictureScaling(nullptr, s));
  EXPECT_EQ(s, PictureScaling::Sharp);
  EXPECT_TRUE(ParsePictureScaling("", s));
  EXPECT_EQ(s, PictureScaling::Sharp);
  EXPECT_TRUE(ParsePictureScaling("smooth", s));
  EXPECT_EQ(s, PictureScaling::Smooth);
  EXPECT_TRUE(ParsePictureScaling("pixel", s));
  EXPECT_EQ(s, PictureScaling::Pixel);
  EXPECT_TRUE(ParsePictureScaling("sharp", s));
  EXPECT_EQ(s, PictureScaling::Sharp);
  // The whole word must match: capitals, a trailing blank and numbers are refused.
  for (const char* bad : {"Sharp", "nearest", "pixel ", "2"}) {
    EXPECT_FALSE(ParsePictureScaling(bad, s)) << bad;
  }
}

}  // namespace
