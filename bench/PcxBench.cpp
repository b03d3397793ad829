// Decoding and drawing full-screen pictures from their files through the emulated VGA: a
// 640x480 16-colour picture (four planes through the map mask) and a 320x200 256-colour one
// (with its colour trailer), both of dithered gradients that compress as photographs do.
#include <benchmark/benchmark.h>

#include "gfx/Pcx.h"
#include "tests/support/PcxWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMachine.h"

namespace {

// A gradient with ordered dithering between neighbouring colours: runs of a few pixels.
uint8_t Dithered(int x, int y, int colours) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  int level = (x * 3 + y * 2) % (colours * 16);
  int value = level / 16 + ((level % 16) > kBayer[y % 4][x % 4] ? 1 : 0);
  return static_cast<uint8_t>(value % colours);
}

std::string WritePicture(const TempDir& dir, const char* name, int width, int height, uint8_t bits,
                         uint8_t planes, int colours) {
  PcxPicture p = BlankPcx(width, height, bits, planes);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) p.At(x, y) = Dithered(x, y, colours);
  }
  for (int i = 0; i < 768; ++i) p.TrailerColours[i] = static_cast<uint8_t>(i);
  std::string path = dir / name;
  WritePcxFile(path, p);
  return path;
}

void ShowRepeatedly(benchmark::State& state, const std::string& path) {
  StartTestMachine();
  ShortString name = MakeShortString(path);
  for (auto _ : state) {
    ShowPcx(name);
    benchmark::DoNotOptimize(Pc.Planes[3][38399]);
  }
  if (InTextMode()) state.SkipWithError("the picture was refused");
}

void BM_ShowPcx640x480x16(benchmark::State& state) {
  TempDir dir;
  ShowRepeatedly(state, WritePicture(dir, "planar.pcx", 640, 480, 1, 4, 16));
}
BENCHMARK(BM_ShowPcx640x480x16)->Unit(benchmark::kMillisecond);

void BM_ShowPcx320x200x256(benchmark::State& state) {
  TempDir dir;
  ShowRepeatedly(state, WritePicture(dir, "linear.pcx", 320, 200, 8, 1, 256));
}
BENCHMARK(BM_ShowPcx320x200x256)->Unit(benchmark::kMillisecond);

}  // namespace
