// Reading real art packs into memory: the largest pack of the corpus (a zip of shrunk members,
// which only the decoders of this project read) and the largest of deflated members, each whole
// through ReadArchive, and the same bytes through libarchive alone (which decodes the deflated
// and stored members and refuses the shrunk ones), for what the archive layer adds.
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "archive/Archive.h"
#include "tests/support/Corpus.h"

namespace {

std::vector<uint8_t> Pack(const std::string& name) {
  std::ifstream in(CorpusFolder("packs") + "/" + name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

void ReadWhole(benchmark::State& state, const char* name) {
  std::vector<uint8_t> bytes = Pack(name);
  if (bytes.empty()) return state.SkipWithError("the pack is not in the corpus");
  size_t read = 0;
  for (auto _ : state) {
    ArchiveContents contents;
    ReadArchive(bytes.data(), bytes.size(), ArchiveLimits{}, contents);
    read = 0;
    for (const ArchiveEntry& e : contents.Entries) read += e.Bytes.size();
    benchmark::DoNotOptimize(read);
  }
  state.counters["entry_bytes"] = double(read);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void ReadWithLibArchiveAlone(benchmark::State& state, const char* name) {
  std::vector<uint8_t> bytes = Pack(name);
  if (bytes.empty()) return state.SkipWithError("the pack is not in the corpus");
  std::vector<uint8_t> piece(65536);
  size_t read = 0, refused = 0;
  for (auto _ : state) {
    archive* a = archive_read_new();
    archive_read_support_filter_all(a);
    archive_read_support_format_all(a);
    archive_read_open_memory(a, bytes.data(), bytes.size());
    archive_entry* e;
    read = refused = 0;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
      for (;;) {
        la_ssize_t n = archive_read_data(a, piece.data(), piece.size());
        if (n < 0) ++refused;
        if (n <= 0) break;
        read += size_t(n);
      }
    }
    archive_read_free(a);
    benchmark::DoNotOptimize(read);
  }
  state.counters["entry_bytes"] = double(read);
  state.counters["refused"] = double(refused);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

}  // namespace

BENCHMARK_CAPTURE(ReadWhole, largest_shrunk, "fx_d2s_PKZ80A1.ZIP")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadWithLibArchiveAlone, largest_shrunk, "fx_d2s_PKZ80A1.ZIP")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadWhole, largest_deflated, "fx_d2s_PKZ204EX.ZIP")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadWithLibArchiveAlone, largest_deflated, "fx_d2s_PKZ204EX.ZIP")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadWhole, imploded, "fx_d2s_PKZ110EI.ZIP")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadWhole, reduced, "fx_d2s_PKZ80B4.ZIP")->Unit(benchmark::kMillisecond);
