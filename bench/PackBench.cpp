// Packing the corpus of real art: every ANSI file through the art engine, the reflow and the
// splits into collection files (held in memory, so that the disk is not measured), as
// lumivox-pack does. Aim: the whole corpus in under 50 ms, printed as the median round's ratio
// to it (aim_ratio, at most 1) beside whether it holds (meets_aim). And the reflow alone on its
// rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "art/ArtReader.h"
#include "tests/support/Corpus.h"
#include "tools/collection/Conversion.h"

namespace {

struct CorpusFile {
  std::string Name, Bytes;
};

// The files are read once, on the first call, and both benchmarks then share the same bytes. Each
// calls this before its timed loop, so disk reads stay out of the figures. A folder that cannot be
// opened sets ec and gives an empty list, which the callers turn into a skip.
const std::vector<CorpusFile>& Corpus() {
  static const std::vector<CorpusFile> files = [] {
    std::vector<CorpusFile> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(CorpusFolder("ansi"), ec)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      out.push_back({e.path().filename().string(), s.str()});
    }
    // Directory order is unspecified; sorting by name gives the pieces the same order on every
    // run.
    std::sort(out.begin(), out.end(),
              [](const CorpusFile& a, const CorpusFile& b) { return a.Name < b.Name; });
    return out;
  }();
  return files;
}

void BM_PackCorpus(benchmark::State& state) {
  const std::vector<CorpusFile>& files = Corpus();
  if (files.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  std::vector<PackEntry> entries;
  for (const CorpusFile& f : files) {
    entries.push_back({f.Name, [&f](std::string& bytes, std::string&) {
                         bytes = f.Bytes;
                         return true;
                       }});
  }
  size_t written = 0;
  std::vector<double> rounds;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ConversionReport report;
    std::string error;
    ConvertArt(
        entries, CollectionDataFiles(),
        [&](const std::string&, const std::string& bytes, std::string&) {
          written += bytes.size();
          return true;
        },
        report, error);
    benchmark::DoNotOptimize(report);
    rounds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // The median round, which a shared machine's slow rounds move least.
  std::sort(rounds.begin(), rounds.end());
  const double median = rounds.empty() ? 0 : rounds[rounds.size() / 2];
  state.counters["aim_ratio"] = median / 0.050;
  state.counters["meets_aim"] = median <= 0.050 ? 1 : 0;
  state.counters["files"] = static_cast<double>(files.size());
  state.SetBytesProcessed(static_cast<int64_t>(written));
}
BENCHMARK(BM_PackCorpus)->Unit(benchmark::kMillisecond);

void BM_ReflowCorpusRows(benchmark::State& state) {
  std::vector<ArtCanvas> canvases;
  for (const CorpusFile& f : Corpus()) {
    ArtPiece piece;
    std::string reason;
    if (ReadArtFile(f.Name, reinterpret_cast<const uint8_t*>(f.Bytes.data()), f.Bytes.size(), piece,
                    reason)) {
      // A file that ReadArtFile refuses is left out, so the timed loop covers only canvases that
      // were read.
      canvases.push_back(std::move(piece.Canvas));
    }
  }
  if (canvases.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  int64_t rows = 0;
  for (auto _ : state) {
    for (const ArtCanvas& c : canvases) {
      for (int y = 0; y < c.Height; ++y) {
        benchmark::DoNotOptimize(ReflowRow(c, y, 0, false));
        ++rows;
      }
    }
  }
  // An item is one row: canvases of 25 and 50 rows add 75 items an iteration.
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_ReflowCorpusRows)->Unit(benchmark::kMillisecond);

}  // namespace
