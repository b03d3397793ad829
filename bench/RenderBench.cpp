// Drawing one frame of the display: text mode 720x400 from text memory through the palette
// registers and the Dac, mode 18 from its four planes, and the window's sharp 4:3 scaling of a
// text frame to 1280x960 on the processor, and one fade step of that scaled frame.
#include <benchmark/benchmark.h>

#include "platform/Machine.h"
#include "platform/pc/PictureScaler.h"
#include "platform/pc/Render.h"
#include "tests/support/TestMachine.h"

namespace {

void FillTextScreen() {
  for (int i = 0; i < 80 * 25; ++i) {
    Pc.TextMemory[i * 2] = static_cast<uint8_t>(i * 7);
    Pc.TextMemory[i * 2 + 1] = static_cast<uint8_t>(i * 13);  // some cells blink
  }
}

// Mode 18's 640x480 dots of 16 colours, each beside others.
void FillMode18Screen() {
  StartTestMachine();
  Registers r;
  r.ax = 0x0012;
  CallInterrupt(0x10, r);
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < 80 * 480; ++i) Pc.Planes[p][i] = static_cast<uint8_t>(i * (p + 3));
  }
}

void BM_RenderTextFrame(benchmark::State& state) {
  StartTestMachine();
  FillTextScreen();
  Frame frame;
  int64_t t = 0;
  for (auto _ : state) {
    RenderDisplay(frame, t);
    t += 14268;
    benchmark::DoNotOptimize(frame.Pixels.data());
  }
}
BENCHMARK(BM_RenderTextFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderMode18Frame(benchmark::State& state) {
  FillMode18Screen();
  Frame frame;
  for (auto _ : state) {
    RenderDisplay(frame, 0);
    benchmark::DoNotOptimize(frame.Pixels.data());
  }
}
BENCHMARK(BM_RenderMode18Frame)->Unit(benchmark::kMicrosecond);

void BM_ScaleTextFrameTo1280x960(benchmark::State& state) {
  StartTestMachine();
  FillTextScreen();
  Frame frame;
  RenderDisplay(frame, 0);
  std::vector<uint32_t> out(1280 * 960);
  PictureScaler scaler;
  for (auto _ : state) {
    scaler.Scale(frame, 1280, 960, out.data(), 1280);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ScaleTextFrameTo1280x960)->Unit(benchmark::kMicrosecond);

// Fade steps of the display as it stands, scaled to 1280x960 once: every entry changes each
// step, as in a fade of a screen without black.
void MapFadeSteps(benchmark::State& state) {
  IndexFrame indices;
  RenderDisplayIndices(indices, 0);
  std::vector<uint32_t> out(1280 * 960);
  PictureScaler scaler;
  scaler.ScaleIndices(indices, 1280, 960);
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = static_cast<uint32_t>(i) * 0x010203u;
  for (auto _ : state) {
    for (uint32_t& colour : colours) colour ^= 0x10101;
    int x, y, w, h;
    benchmark::DoNotOptimize(scaler.MapIndices(colours, out.data(), 1280, x, y, w, h));
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_MapTextIndicesTo1280x960(benchmark::State& state) {
  StartTestMachine();
  FillTextScreen();
  MapFadeSteps(state);
}
BENCHMARK(BM_MapTextIndicesTo1280x960)->Unit(benchmark::kMicrosecond);

// A 640x480 picture of 16 colours, every dot a colour of its own beside its neighbours'.
void BM_MapMode18IndicesTo1280x960(benchmark::State& state) {
  FillMode18Screen();
  MapFadeSteps(state);
}
BENCHMARK(BM_MapMode18IndicesTo1280x960)->Unit(benchmark::kMicrosecond);

}  // namespace
