// Reading real art packs into memory: the largest pack of the corpus (a zip of shrunk members,
// which only the decoders of this project read) and the largest of deflated members, each whole
// through ReadArchive, and the deflated one through libarchive alone, for what the archive layer
// adds. Then each held against its peer in the same run, both as processes (archive-read, built
// beside the benchmarks, against `unzip -p` for shrink and implode and `bsdtar -xOf` for a zip of
// 200 MB deflated, written here): the time and the peak memory of each, and their ratios (aim:
// a time ratio of at most 1).
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

// A process run to its end with its output dropped: its wall time and peak memory.
struct ProcessRun {
  bool Ok = false;
  double Seconds = 0;
  double PeakMb = 0;
};

ProcessRun RunProcess(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(args[0], args.data());
    _exit(127);
  }
  ProcessRun run;
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.PeakMb = double(usage.ru_maxrss) / 1024.0;
  run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// archive-read and the peer on the same file, one after the other in each iteration; the
// iteration's time is archive-read's.
void AgainstPeer(benchmark::State& state, const std::string& file, std::vector<std::string> peer) {
  if (!std::filesystem::exists(file)) return state.SkipWithError("the archive is missing");
  peer.push_back(file);
  const std::vector<std::string> ours = {std::string(LUMIVOX_BUILD_DIR) + "/archive-read", file};
  double oursSeconds = 0, peerSeconds = 0, oursPeak = 0, peerPeak = 0;
  for (auto _ : state) {
    ProcessRun a = RunProcess(ours), b = RunProcess(peer);
    if (!a.Ok) return state.SkipWithError("archive-read failed");
    if (!b.Ok) return state.SkipWithError(("the peer failed or is missing: " + peer[0]).c_str());
    state.SetIterationTime(a.Seconds);
    oursSeconds += a.Seconds;
    peerSeconds += b.Seconds;
    oursPeak = std::max(oursPeak, a.PeakMb);
    peerPeak = std::max(peerPeak, b.PeakMb);
  }
  double n = double(state.iterations());
  state.counters["ours_ms"] = oursSeconds / n * 1000;
  state.counters["peer_ms"] = peerSeconds / n * 1000;
  state.counters["time_ratio"] = oursSeconds / peerSeconds;
  state.counters["ours_peak_MB"] = oursPeak;
  state.counters["peer_peak_MB"] = peerPeak;
  state.counters["peak_ratio"] = oursPeak / peerPeak;
}

// 200 MB of ANSI-like art (colour codes, shade blocks, runs of spaces) in 50 members, deflated
// by libarchive's zip writer; written once into TMPDIR.
std::string LargeDeflatedZip() {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumivox-bench-deflated-200mb.zip";
  if (std::filesystem::exists(path)) return path;
  const std::vector<std::string> words = {"\x1b[1;31m",   "\x1b[0;33m", "\x1b[44m",
                                          "\xdb\xdb\xb2", "\xb1\xb0",   "   ",
                                          "\r\n",         "\x1b[0m",    "\xdc\xdf"};
  std::string part = path + ".part";
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_set_options(a, "zip:compression=deflate");
  archive_write_open_filename(a, part.c_str());
  uint32_t seed = 1;
  for (int m = 0; m < 50; ++m) {
    std::string text;
    while (text.size() < (size_t(4) << 20)) {
      seed = seed * 1103515245u + 12345u;
      const std::string& w = words[(seed >> 16) % words.size()];
      for (uint32_t r = 0; r <= (seed >> 8) % 6; ++r) text += w;
    }
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, ("ART" + std::to_string(m) + ".ANS").c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, la_int64_t(text.size()));
    archive_write_header(a, e);
    archive_write_data(a, text.data(), text.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
  std::filesystem::rename(part, path);
  return path;
}

void ShrunkAgainstUnzip(benchmark::State& state) {
  AgainstPeer(state, CorpusFolder("packs") + "/fx_d2s_PKZ80A1.ZIP", {"unzip", "-p"});
}
void ImplodedAgainstUnzip(benchmark::State& state) {
  AgainstPeer(state, CorpusFolder("packs") + "/fx_d2s_PKZ110EI.ZIP", {"unzip", "-p"});
}
void Deflated200MbAgainstBsdtar(benchmark::State& state) {
  AgainstPeer(state, LargeDeflatedZip(), {"bsdtar", "-xOf"});
}

}  // namespace

BENCHMARK_CAPTURE(ReadWhole, largest_shrunk, "fx_d2s_PKZ80A1.ZIP")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadWhole, largest_deflated, "fx_d2s_PKZ204EX.ZIP")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadWithLibArchiveAlone, largest_deflated, "fx_d2s_PKZ204EX.ZIP")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadWhole, imploded, "fx_d2s_PKZ110EI.ZIP")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadWhole, reduced, "fx_d2s_PKZ80B4.ZIP")->Unit(benchmark::kMillisecond);
BENCHMARK(ShrunkAgainstUnzip)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(ImplodedAgainstUnzip)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(Deflated200MbAgainstBsdtar)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
