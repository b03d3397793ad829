// Scanning a collection of 1000 files, half of them described.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/Catalog.h"
#include "platform/System.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/TestMachine.h"

namespace {

void BM_ScanDescriptions(benchmark::State& state) {
  TempDir dir;
  std::string body(2000, 'x');
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "ART%04d.ANS", i);
    WriteFileBytes(dir / name, i % 2 ? DescribedFile("Piece number " + std::to_string(i), body)
                                     : "plain text, no header\r\n" + body);
  }
  StartTestMachine();
  if (chdir(dir.Path.c_str()) != 0) state.SkipWithError("chdir");
  for (auto _ : state) {
    ResetHeapForTests();
    ScanDescriptions();
    benchmark::DoNotOptimize(ArtCatalog.Count);
    state.PauseTiming();
    for (int i = 1; i <= ArtCatalog.Count; ++i) HeapFreeString(ArtCatalog.Descriptions[i]);
    state.ResumeTiming();
  }
  if (chdir("/") != 0) state.SkipWithError("chdir");
}
BENCHMARK(BM_ScanDescriptions)->Unit(benchmark::kMillisecond);

}  // namespace
