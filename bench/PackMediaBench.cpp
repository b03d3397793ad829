// The pack's media and art formats: a 640x480 GIF and a 1024x768 photograph-like picture
// converted into the opening picture (decode, fit, median cut, PCX), the choice of a module
// among the corpus's, and the corpus's format fixtures read into canvases.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "art/ArtReader.h"
#include "media/ModuleChoice.h"
#include "media/Picture.h"
#include "picturefile/PcxEncoder.h"
#include "tests/support/Corpus.h"

namespace {

namespace fs = std::filesystem;

// The whole file in one buffer; a file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The timed loop of both picture benchmarks. The caller has the bytes ready in memory, so neither
// reading nor building the source picture is measured. The first refusal ends the run with the
// converter's own reason.
void ConvertRepeatedly(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> pcx;
  std::string reason;
  for (auto _ : state) {
    if (!ConvertPicture(bytes.data(), bytes.size(), pcx, reason)) {
      state.SkipWithError(reason.c_str());
      return;
    }
    benchmark::DoNotOptimize(pcx.data());
  }
}

void BM_ConvertCorpusGif(benchmark::State& state) {
  const std::string path = CorpusFolder("formats") + "/gr_LENS.GIF";
  if (!fs::exists(path)) return state.SkipWithError("no corpus");
  ConvertRepeatedly(state, ReadBytes(path));
}
BENCHMARK(BM_ConvertCorpusGif)->Unit(benchmark::kMillisecond);

void BM_ConvertManyColours(benchmark::State& state) {
  // A 24-bit PCX of 1024x768 smooth colours: every pixel its own colour, quantized.
  PcxPicture p = BlankPcx(1024, 768, 8, 3);
  std::string bytes = PcxHeaderBytes(p);
  std::vector<uint8_t> lines;
  for (int y = 0; y < 768; ++y) {
    // PCX keeps the planes of a line one after the other, so the plane loop stands between the
    // rows and the columns.
    for (int c = 0; c < 3; ++c) {
      for (int x = 0; x < PcxBytesPerLine(p); ++x) {
        // The divisors keep each plane within a byte: at x = 1023, y = 767 they give 1023 / 4 =
        // 255, 767 / 3 = 255 and 1790 / 7 = 255, so the cast cuts nothing off.
        lines.push_back(static_cast<uint8_t>(c == 0 ? x / 4 : c == 1 ? y / 3 : (x + y) / 7));
      }
    }
  }
  bytes += EncodePcxRuns(lines, 0);
  ConvertRepeatedly(state, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}
BENCHMARK(BM_ConvertManyColours)->Unit(benchmark::kMillisecond);

void BM_ChooseModule(benchmark::State& state) {
  const std::string folder = CorpusFolder("mod");
  if (!fs::exists(folder)) return state.SkipWithError("no corpus");
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    bytes.push_back(ReadBytes(entry.path().string()));
    names.push_back(entry.path().filename().string());
  }
  std::vector<PackFile> files;
  // Each entry is given the address and size of a buffer in bytes, so bytes has to stay alive and
  // unchanged until the timed loop is over.
  for (size_t i = 0; i < bytes.size(); ++i)
    files.push_back({names[i], bytes[i].data(), bytes[i].size()});
  for (auto _ : state) {
    // A new list each round, so that no refusals carry over from the round before.
    std::vector<std::string> refused;
    benchmark::DoNotOptimize(ChooseModule(files, "", refused));
  }
}
BENCHMARK(BM_ChooseModule)->Unit(benchmark::kMillisecond);

void BM_ReadFormatFixtures(benchmark::State& state) {
  const std::string folder = CorpusFolder("formats");
  if (!fs::exists(folder)) return state.SkipWithError("no corpus");
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files.emplace_back(entry.path().filename().string(), ReadBytes(entry.path().string()));
  }
  // One round reads every fixture once, so the time is for the whole folder and the order of its
  // listing does not matter.
  for (auto _ : state) {
    for (const auto& [name, data] : files) {
      ArtPiece piece;
      std::string reason;
      // The result is only kept from being optimised away: a fixture the reader refuses does not
      // stop the round, and its time counts too.
      benchmark::DoNotOptimize(ReadArtFile(name, data.data(), data.size(), piece, reason));
    }
  }
}
BENCHMARK(BM_ReadFormatFixtures)->Unit(benchmark::kMillisecond);

}  // namespace
