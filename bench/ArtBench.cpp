// The art engine's speed: every file of the corpus's art folder read into canvases, and a
// megabyte scroller of typical art (rows of 80 columns that wrap, colour changes every few
// glyphs, cursor-forward gaps). bench/ansilove_corpus.sh times ansilove on the same files.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "art/ArtReader.h"
#include "tests/support/Corpus.h"

namespace {

// Times ReadArtFile on two inputs: the corpus files, held in memory as name and bytes, and a
// generated scroller of about a megabyte. Both inputs are built before the timed loop, so disk
// reads and text generation stay out of the figures. Throughput is counted in source bytes, not in
// cells drawn.
struct ArtFile {
  std::string Name, Bytes;
};

std::vector<ArtFile> CorpusArt() {
  std::vector<ArtFile> files;
  const std::filesystem::path dir = CorpusFolder("ansi");
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // The manifest sits among the art files; reading it would add its bytes and time to the
    // result.
    if (entry.path().filename() == "MANIFEST.tsv") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files.push_back(
        {entry.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {})});
  }
  return files;
}

void BM_ArtEngineCorpus(benchmark::State& state) {
  const std::vector<ArtFile> files = CorpusArt();
  if (files.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  size_t bytes = 0;
  for (const ArtFile& f : files) bytes += f.Bytes.size();
  for (auto _ : state) {
    for (const ArtFile& f : files) {
      // A new piece for each file makes every read pay for its own canvas, with nothing carried
      // over from the last.
      ArtPiece piece;
      std::string reason;
      ReadArtFile(f.Name, reinterpret_cast<const uint8_t*>(f.Bytes.data()), f.Bytes.size(), piece,
                  reason);
      benchmark::DoNotOptimize(piece.Canvas.Cells.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ArtEngineCorpus)->Unit(benchmark::kMillisecond);

// A scroller as art editors write it: no line ends, the cursor wrapping after column 80.
std::string Scroller(size_t bytes) {
  static const char kGlyphs[] = "\xdb\xdb\xdc\xdf\xb0\xb1\xb2\xdb  \xdd\xde";
  uint32_t seed = 12345;
  // The fixed seed gives the same scroller on every run, so timings can be compared. The result is
  // taken from bit 16 up because the low bits of such a generator repeat after short cycles.
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::string art;
  while (art.size() < bytes) {
    switch (next(4)) {
      case 0:
        art += "\x1b[" + std::to_string(next(2)) + ";3" + std::to_string(next(8)) + "m";
        break;
      case 1:
        art += "\x1b[4" + std::to_string(next(8)) + "m";
        break;
      case 2:
        // Skips 1 to 6 columns.
        art += "\x1b[" + std::to_string(1 + next(6)) + "C";
        break;
      default:
        break;
    }
    // Each pass adds a run of 2 to 6 equal glyphs, so the loop always ends, even when no sequence
    // was written. The - 1 keeps the string's closing NUL out of the draw; repeated entries in
    // kGlyphs come up more often.
    art.append(2 + next(5), kGlyphs[next(sizeof kGlyphs - 1)]);
  }
  return art;
}

void BM_ArtEngineScroller(benchmark::State& state) {
  const std::string art = Scroller(1 << 20);
  int rows = 0;
  for (auto _ : state) {
    ArtPiece piece;
    std::string reason;
    ReadArtFile("scroller.ans", reinterpret_cast<const uint8_t*>(art.data()), art.size(), piece,
                reason);
    // The input is the same each time, so the last iteration's height stands for all.
    rows = piece.Canvas.Height;
    benchmark::DoNotOptimize(piece.Canvas.Cells.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * art.size()));
  state.counters["rows"] = rows;
}
BENCHMARK(BM_ArtEngineScroller)->Unit(benchmark::kMillisecond);

}  // namespace
