// Packing real packs with the real lumivox-pack, whole runs into a fresh folder: the largest
// pack of the corpus (a zip of shrunk members, text, pictures and programs) and the pack of
// the most pieces (49 ANSI screens, deflated). ArchiveBench.cpp gives the archive reading
// alone and libarchive's reading of the same bytes, for what the rest of the packing adds.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/Corpus.h"
#include "tests/support/TempDir.h"

namespace {

void PackWhole(benchmark::State& state, const char* name) {
  const std::string pack = CorpusFolder("packs") + "/" + name;
  if (!std::filesystem::exists(pack)) return state.SkipWithError("the pack is not in the corpus");
  const std::string tool = std::string(LUMIVOX_BUILD_DIR) + "/lumivox-pack";
  TempDir root;
  int run = 0;
  for (auto _ : state) {
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, "/c%d", run++);
    const std::string dest = root.Path + leaf;
    pid_t child = fork();
    if (child == 0) {
      freopen("/dev/null", "w", stdout);
      execl(tool.c_str(), tool.c_str(), pack.c_str(), dest.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return state.SkipWithError("lumivox-pack failed on the pack");
    }
    state.PauseTiming();
    std::filesystem::remove_all(dest);
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK_CAPTURE(PackWhole, largest, "fx_d2s_PKZ80A1.ZIP")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PackWhole, most_pieces, "zipw_HDKSC.ZIP")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PackWhole, release_1995, "pack_ode2ptk.zip")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
