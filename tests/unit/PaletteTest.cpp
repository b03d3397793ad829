// The fades on the emulated Dac: frame counts, entry 0 under FadeOut, targets never passed.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/Palette.h"
#include "host/headless/HeadlessHost.h"
#include "platform/Dac.h"
#include "platform/Machine.h"
#include "tests/support/TestMachine.h"

namespace {

// The fades run on the emulated DAC and advance the test host's clock, which FrameIndexAt turns
// from microseconds into frame numbers. ReadDacPalette makes the current colours the target that
// FadeIn climbs to.
class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override { StartTestMachine(); }
  int64_t Frames(int64_t micros) const { return FrameIndexAt(micros); }
};

TEST_F(PaletteTest, FadeInTakes64FramesEvenWhenNothingChanges) {
  ReadDacPalette();
  int64_t before = FrameIndexAt(TheTestHost.Now);
  uint8_t dac[256][3];
  std::memcpy(dac, Pc.Vga.Dac, sizeof dac);
  FadeIn();
  EXPECT_EQ(FrameIndexAt(TheTestHost.Now) - before, 64);
  EXPECT_EQ(std::memcmp(dac, Pc.Vga.Dac, sizeof dac), 0);
  EXPECT_EQ(TheTestHost.ScreenCompletions, 1);
}

TEST_F(PaletteTest, BlackThenFadeInReachesTargetExactly) {
  ReadDacPalette();
  // Saved as the start-up colours, so that UseStartupPalette can make them the target again after
  // the screen is black.
  StartupPalette = TargetPalette;
  BlackPalette();
  UseStartupPalette();
  FadeIn();
  EXPECT_EQ(std::memcmp(Pc.Vga.Dac, StartupPalette.Bytes, 768), 0);
}

TEST_F(PaletteTest, FadeInNeverLowersAComponent) {
  for (auto& b : TargetPalette.Bytes) b = 10;
  // With a target of 10 throughout, 40 and 63 are already above it and stay, while 0 rises to 10.
  SetDacEntry(5, 40, 0, 63);
  FadeIn();
  uint8_t r, g, b;
  GetDacEntry(5, r, g, b);
  EXPECT_EQ(r, 40);
  EXPECT_EQ(g, 10);
  EXPECT_EQ(b, 63);
}

TEST_F(PaletteTest, FadeOutKeepsEntryZeroAndBlacksTheRest) {
  SetDacEntry(0, 12, 34, 56);
  SetDacEntry(200, 63, 63, 63);
  int64_t before = FrameIndexAt(TheTestHost.Now);
  FadeOut();
  EXPECT_EQ(FrameIndexAt(TheTestHost.Now) - before, 64);
  uint8_t r, g, b;
  GetDacEntry(0, r, g, b);
  EXPECT_EQ(r, 12);
  EXPECT_EQ(g, 34);
  EXPECT_EQ(b, 56);
  for (int i = 1; i < 256; ++i) {
    GetDacEntry(static_cast<uint8_t>(i), r, g, b);
    ASSERT_EQ(r | g | b, 0) << "entry " << i;
  }
  // Unlike FadeOut, this clears entry 0 too.
  BlackPalette();
  GetDacEntry(0, r, g, b);
  EXPECT_EQ(r | g | b, 0);
}

TEST_F(PaletteTest, RetracesAreOneFrameApart) {
  // The first wait lines the clock up with a retrace, so the second spans one whole frame, about
  // 14268 microseconds.
  WaitRetrace();
  int64_t a = TheTestHost.Now;
  WaitRetrace();
  int64_t b = TheTestHost.Now;
  EXPECT_NEAR(static_cast<double>(b - a), 1e6 / 70.086, 1.0);
}

// At the latest moment a scripted key may name (LUMIVOX_KEYS), on a mode set late in the run,
// the next retrace is still ahead (at the clock's end at the latest), and a fade there ends.
TEST_F(PaletteTest, RetracesAtTheClocksEndStayAhead) {
  TheTestHost.Now = 5000000;
  Registers r;
  r.ax = 0x0003;
  CallInterrupt(0x10, r);
  ASSERT_GT(Pc.Vga.ModeEpochMicros, 0);
  const int64_t latest = kMaxKeyMillis * 1000;
  TheTestHost.Now = latest;
  EXPECT_GT(FrameStartMicros(FrameIndexAt(latest) + 1), latest);
  EXPECT_LE(FrameStartMicros(FrameIndexAt(latest)), latest);
  WaitRetrace();
  EXPECT_GT(TheTestHost.Now, latest);
  FadeOut();
  EXPECT_EQ(FrameStartMicros(FrameIndexAt(TheTestHost.Now) + 1), INT64_MAX);
}

}  // namespace
