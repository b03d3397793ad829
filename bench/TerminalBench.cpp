// The terminal host's frames: a full screen of art through one step of a fade (every cell's
// colours change), a VGA picture scaled into half blocks, and one-line scrolls of block art
// whose rows repeat (a packed game screen) in the viewer's band beside the whole window
// scrolling; the bytes each frame sends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// A row of block art, its glyphs and colours drawn from the line's number.
void ArtRow(CellPicture& picture, int row, int line) {
  std::srand(static_cast<unsigned>(line) * 2654435761u);
  static const char32_t kBlocks[] = {U'\u2588', U'\u2591', U'\u2592', U'\u2593', U'\u2584', U' '};
  for (int c = 0; c < picture.Columns; ++c) {
    TerminalCell& cell = picture.Cells[static_cast<size_t>(row * picture.Columns + c)];
    cell.Glyph = kBlocks[std::rand() % 6];
    cell.Foreground = 0x102030u * static_cast<uint32_t>(std::rand() % 8);
    cell.Background = 0x204060u * static_cast<uint32_t>((c / 10 + line) % 4);
  }
}

// The art scrolled to a line: row r shows line top + r, each line repeated 1 to 4 times as
// tall block art is; with a status row at the bottom when banded.
void ScrolledArt(CellPicture& picture, const std::vector<int>& lines, int top, bool banded) {
  picture.Columns = 80;
  picture.Rows = 25;
  picture.Cells.assign(80 * 25, TerminalCell{});
  for (int r = 0; r < 25; ++r) ArtRow(picture, r, lines[static_cast<size_t>(top + r)]);
  if (banded) ArtRow(picture, 24, 100000);
}

// One-line scrolls down the same art, in the viewer's band (a status row below it) and with the
// whole window scrolling, in one run: the aim is the band within 1.1x the whole window's bytes.
void BM_TerminalScroll(benchmark::State& state) {
  std::vector<int> lines;
  std::srand(3);
  for (int line = 0; lines.size() < 400; ++line) {
    int repeat = 1 + std::rand() % 4;
    for (int i = 0; i < repeat; ++i) lines.push_back(line);
  }
  TerminalPainter band(ColourDepth::TrueColour), whole(ColourDepth::TrueColour);
  band.Reset(80, 25);
  whole.Reset(80, 25);
  CellPicture banded, full;
  std::string out;
  size_t bandBytes = 0, wholeBytes = 0, frames = 0;
  int top = 370;
  for (auto _ : state) {
    state.PauseTiming();
    const bool fresh = top + 1 >= 370;
    top = fresh ? 0 : top + 1;
    ScrolledArt(banded, lines, top, true);
    ScrolledArt(full, lines, top, false);
    state.ResumeTiming();
    out.clear();
    band.Paint(banded, 0, 0, out);
    if (!fresh) bandBytes += out.size();
    out.clear();
    whole.Paint(full, 0, 0, out);
    if (!fresh) wholeBytes += out.size();
    frames += !fresh;
    benchmark::DoNotOptimize(out.data());
  }
  const double n = static_cast<double>(std::max<size_t>(frames, 1));
  state.counters["band_bytes"] = static_cast<double>(bandBytes) / n;
  state.counters["whole_bytes"] = static_cast<double>(wholeBytes) / n;
  state.counters["band_over_whole_aim_1.1"] =
      static_cast<double>(bandBytes) / static_cast<double>(std::max<size_t>(wholeBytes, 1));
}
BENCHMARK(BM_TerminalScroll)->Iterations(370);

}  // namespace
