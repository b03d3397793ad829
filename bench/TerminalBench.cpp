// The terminal host's frames: a full screen of art through one step of a fade (every cell's
// colours change), and a VGA picture scaled into half blocks; the bytes each frame sends.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/terminal/TerminalCells.h"
#include "host/terminal/TerminalPainter.h"
#include "platform/pc/Render.h"
#include "tests/support/TestMachine.h"

namespace {

// The fixed seed makes the glyphs repeat from run to run with the same C library.
void FillWithArt() {
  std::srand(7);
  for (int i = 0; i < 80 * 25; ++i) {
    static const uint8_t kGlyphs[] = {0xDB, 0xB0, 0xB1, 0xB2, 0xDC, 0xDF, ' ', 'a'};
    Pc.TextMemory[i * 2] = kGlyphs[std::rand() % 8];
    // Runs of a colour, as drawn art has them.
    Pc.TextMemory[i * 2 + 1] = static_cast<uint8_t>(((i / 7) * 13) & 0x7F);
  }
}

void BM_TerminalFadeStep(benchmark::State& state) {
  StartTestMachine();
  FillWithArt();
  auto depth = static_cast<ColourDepth>(state.range(0));
  TerminalPainter painter(depth);
  painter.Reset(80, 25);
  CellPicture picture;
  std::string out;
  uint8_t startup[256][3];
  // The loop overwrites the Dac, so each step scales this copy and rounding never builds up. A
  // level of 42 at step 31 becomes 42 * 31 / 63 = 20; step 63 gives the startup colours back and
  // step 0 black.
  std::memcpy(startup, Pc.Vga.Dac, sizeof startup);
  size_t bytes = 0, frames = 0;
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 64;
    for (int e = 0; e < 256; ++e) {
      for (int k = 0; k < 3; ++k)
        Pc.Vga.Dac[e][k] = static_cast<uint8_t>(startup[e][k] * step / 63);
    }
    ComposeTextScreen(picture, 0);
    out.clear();
    painter.Paint(picture, 0, 0, out);
    bytes += out.size();
    ++frames;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK(BM_TerminalFadeStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TerminalPicture(benchmark::State& state) {
  StartTestMachine();
  Pc.Vga.Mode = 18;
  std::srand(11);
  for (auto& plane : Pc.Planes) {
    // Three neighbouring bytes share a value but for the random 0 or 1 added: bytes 3 to 5 are
    // each 37 or 38.
    for (int i = 0; i < 80 * 480; ++i)
      plane[i] = static_cast<uint8_t>((i / 3) * 37 + std::rand() % 2);
  }
  TerminalPainter painter(ColourDepth::TrueColour);
  Frame frame;
  CellPicture picture;
  std::string out;
  size_t bytes = 0, frames = 0;
  for (auto _ : state) {
    // The planes stay the same throughout, so the painter is reset for each frame to start every
    // Paint from the same state.
    painter.Reset(160, 50);
    RenderGraphicsMode(frame);
    ComposeGraphicsScreen(picture, frame, 160, 50, 2.0);
    out.clear();
    painter.Paint(picture, 0, 0, out);
    bytes += out.size();
    ++frames;
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK(BM_TerminalPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
