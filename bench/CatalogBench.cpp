// Scanning a collection of 1000 files, half of them described; and the floor beneath it on this
// machine: the system calls alone on the same files (open, read of the first bytes, close), with
// the directory listing, and with a file check (fstat) the scan no longer makes: its listing has
// found the regular files (bench/scan_calls.sh counts its calls a file).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Catalog.h"
#include "platform/System.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/TestMachine.h"

namespace {

// The collection: 1000 files of 2 kB, every other one with a description header.
std::vector<std::string> WriteCollection(const TempDir& dir) {
  std::string body(2000, 'x');
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "ART%04d.ANS", i);
    WriteFileBytes(dir / name, i % 2 ? DescribedFile("Piece number " + std::to_string(i), body)
                                     : "plain text, no header\r\n" + body);
    names.push_back(name);
  }
  return names;
}

void BM_ScanDescriptions(benchmark::State& state) {
  TempDir dir;
  WriteCollection(dir);
  StartTestMachine();
  if (chdir(dir.Path.c_str()) != 0) state.SkipWithError("chdir");
  // Each round gives back every description it took: the heap is as full at each start.
  for (auto _ : state) {
    ScanDescriptions();
    benchmark::DoNotOptimize(ArtCatalog.Count);
    state.PauseTiming();
    for (int i = 1; i <= ArtCatalog.Count; ++i) HeapFreeString(ArtCatalog.Descriptions[i]);
    state.ResumeTiming();
  }
  if (chdir("/") != 0) state.SkipWithError("chdir");
}
BENCHMARK(BM_ScanDescriptions)->Unit(benchmark::kMillisecond);

// The names of the current directory's entries, as readdir gives them.
std::vector<std::string> ListNames() {
  std::vector<std::string> names;
  DIR* d = opendir(".");
  if (!d) return names;
  while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
  closedir(d);
  return names;
}

// What the scan cannot do without, file by file: open, read the first 255 bytes, close.
// state.range(0): 1 lists the directory each time too, the scan's own three calls a file; 2 also
// checks each file with fstat.
void BM_ScanFloor(benchmark::State& state) {
  TempDir dir;
  std::vector<std::string> names = WriteCollection(dir);
  if (chdir(dir.Path.c_str()) != 0) state.SkipWithError("chdir");
  const bool listing = state.range(0) >= 1, check = state.range(0) >= 2;
  char bytes[255];
  for (auto _ : state) {
    if (listing) names = ListNames();
    size_t read_ = 0;
    for (const std::string& name : names) {
      if (name[0] == '.') continue;
      int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
      if (fd < 0) continue;
      struct stat st;
      if (check && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        continue;
      }
      ssize_t n = read(fd, bytes, sizeof bytes);
      if (n > 0) read_ += static_cast<size_t>(n);
      close(fd);
    }
    benchmark::DoNotOptimize(read_);
  }
  if (chdir("/") != 0) state.SkipWithError("chdir");
}
BENCHMARK(BM_ScanFloor)
    ->ArgName("listing_fstat")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
