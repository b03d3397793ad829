// Throughput of AnsiOutput on a megabyte of typical art in an 80x25 window: runs of blocks and
// shades, a colour change every few characters, cursor-forward moves, CR LF at each line's end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/AnsiOutput.h"
#include "console/TextConsole.h"
#include "tests/support/Corpus.h"
#include "tests/support/TestMachine.h"

namespace {

// The art as lines of at most 79 columns (so no line wraps), each ending in CR LF.
std::vector<std::string> TypicalArt(size_t bytes) {
  static const char kGlyphs[] = "\xdb\xdb\xdc\xdf\xb0\xb1\xb2\xdb  \xdd\xde";
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::vector<std::string> lines;
  size_t total = 0;
  while (total < bytes) {
    std::string line;
    int column = 0;
    while (column < 72) {
      switch (next(4)) {
        case 0:
          line += "\x1b[" + std::to_string(next(2)) + ";3" + std::to_string(next(8)) + "m";
          break;
        case 1:
          line += "\x1b[4" + std::to_string(next(8)) + "m";
          break;
        case 2:
          if (next(3) == 0) {
            int skip = 1 + static_cast<int>(next(6));
            line += "\x1b[" + std::to_string(skip) + "C";
            column += skip;
          }
          break;
        default:
          break;
      }
      int run = 2 + static_cast<int>(next(5));
      char glyph = kGlyphs[next(sizeof kGlyphs - 1)];
      line.append(static_cast<size_t>(run), glyph);
      column += run;
    }
    line += "\r\n";
    total += line.size();
    lines.push_back(std::move(line));
  }
  return lines;
}

void BM_AnsiOutputTypicalArt(benchmark::State& state) {
  const std::vector<std::string> lines = TypicalArt(1 << 20);
  size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();
  StartTestMachine();
  SetTextWindow(1, 1, 80, 25);
  for (auto _ : state) {
    for (const std::string& line : lines) AnsiWrite(line);
  }
  benchmark::DoNotOptimize(Console.TextAttribute);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_AnsiOutputTypicalArt)->Unit(benchmark::kMillisecond);

// The corpus's art files, one after another, for comparison with real art (skipped without it).
void BM_AnsiOutputCorpusArt(benchmark::State& state) {
  std::filesystem::path dir = CorpusFolder("ansi");
  if (!std::filesystem::is_directory(dir)) {
    state.SkipWithError(CorpusMissing("ansi").c_str());
    return;
  }
  std::string art;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    art.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  StartTestMachine();
  for (auto _ : state) {
    for (size_t i = 0; i < art.size(); i += 255) AnsiWrite(std::string_view(art).substr(i, 255));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * art.size()));
}
BENCHMARK(BM_AnsiOutputCorpusArt)->Unit(benchmark::kMillisecond);

}  // namespace
