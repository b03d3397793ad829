// lumivox-site: a folder of packs into a static web site, on all cores: each pack mapped into its
// pages and its part of the indexes, then the parts joined into the site's indexes. The map and
// the join are commands of their own too, so that another engine (GNU parallel, on one machine or
// many) can run the map.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/lumivox-render/ArtPicture.h"
#include "tools/lumivox-site/SiteFiles.h"
#include "tools/lumivox-site/SiteJoin.h"
#include "tools/lumivox-site/SitePack.h"
#include "tools/terminal-text/TerminalText.h"

namespace fs = std::filesystem;

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: lumivox-site [-j N] [--no-play] SOURCE OUT\n"
               "       lumivox-site [--no-play] --pack PACK OUT\n"
               "       lumivox-site --join OUT\n"
               "       lumivox-site --list SOURCE\n"
               "Publishes a folder of packs (archives and folders of art) as a static web site.\n"
               "  -j N        packs built at once (default: one a core)\n"
               "  --no-play   no pack published in its own viewer\n"
               "  --pack      the pages of one pack (named as given: run it from SOURCE)\n"
               "  --join      the site's indexes from the packs built into OUT\n"
               "  --list      the packs of SOURCE, each ended by a NUL (for parallel -0)\n");
}

// The tools beside this one, installed side by side as they are built.
void FindTools(SiteOptions& options) {
  // /proc/self/exe names the running binary whatever the current folder or PATH, which argv[0]
  // would not. If the link cannot be read, self and here are empty and the tools become bare
  // relative names.
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path here = self.parent_path();
  options.PackTool = (here / "lumivox-pack").string();
  const char* web = std::getenv("LUMIVOX_SITE_WEB");
  options.WebTool = web ? web : (here / "lumivox-web").string();
}

void Say(const PackOutcome& o) {
  if (o.Failed) {
    std::fprintf(stderr, "lumivox-site: %s: failed: %s\n", EscapedName(o.Name).c_str(),
                 EscapedName(o.Reason).c_str());
  }
}

// Shared by --join and the full build. The count printed is what this process wrote beyond
// writtenBefore; the full build passes 0, so files written while mapping count too. The status is
// 1 when the site could not be written, and also when it was written but some pack is recorded as
// failed.
int Join(const fs::path& out, long writtenBefore) {
  JoinSummary summary;
  std::string error;
  if (!JoinSite(out, summary, error)) {
    std::fprintf(stderr, "lumivox-site: %s\n", EscapedName(error).c_str());
    return 1;
  }
  std::fprintf(stderr, "lumivox-site: %d packs, %d pieces, %zu failed, %ld files written\n",
               summary.Packs, summary.Pieces, summary.Failed.size(),
               SiteFilesWritten.load() - writtenBefore);
  for (const std::string& f : summary.Failed) {
    std::fprintf(stderr, "  failed: %s\n", EscapedName(f).c_str());
  }
  return summary.Failed.empty() ? 0 : 1;
}

// Strips leading "./" and trailing slashes so that one pack has one name: "././1996/x/" becomes
// "1996/x". A lone "/" is kept and "./" becomes empty; main refuses both.
std::string Normalized(std::string pack) {
  while (pack.rfind("./", 0) == 0) pack.erase(0, 2);
  while (pack.size() > 1 && pack.back() == '/') pack.pop_back();
  return pack;
}

}  // namespace

int main(int argc, char** argv) {
  SiteOptions options;
  int jobs = 0;
  std::string mode;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-j" && i + 1 < argc) {
      jobs = std::atoi(argv[++i]);
      // atoi gives 0 for text that does not start with a number, so that is refused here too. A -j
      // with nothing after it falls to the unknown-option branch below.
      if (jobs < 1 || jobs > 1024) return Usage(), 2;
    } else if (a == "--no-play") {
      options.Play = false;
    } else if (a == "--pack" || a == "--join" || a == "--list") {
      if (!mode.empty()) return Usage(), 2;
      mode = a;
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return Usage(), 2;
    } else {
      args.push_back(a);
    }
  }
  const size_t wanted = mode == "--pack" || mode.empty() ? 2 : 1;
  if (args.size() != wanted) return Usage(), 2;
  FindTools(options);
  std::error_code ec;

  if (mode == "--list") {
    for (const std::string& p : FindPacks(args[0])) std::fwrite(p.c_str(), 1, p.size() + 1, stdout);
    return 0;
  }
  if (mode == "--join") return Join(args[0], 0);
  // Called once on the main thread, before any MapPack runs; --list and --join have returned by
  // now.
  LoadVgaLook();
  if (mode == "--pack") {
    const std::string pack = Normalized(args[0]);
    if (pack.empty() || pack[0] == '/' || pack == ".." || pack.rfind("../", 0) == 0) {
      std::fprintf(stderr, "lumivox-site: --pack takes a pack relative to the source folder\n");
      return 2;
    }
    fs::create_directories(args[1], ec);
    PackOutcome outcome;
    // The name doubles as the path to read, so the current folder must be SOURCE; the full build
    // passes source / name as the path, with the same relative name.
    MapPack(pack, pack, args[1], options, outcome);
    Say(outcome);
    return outcome.Failed ? 1 : 0;
  }

  const fs::path source = args[0], out = args[1];
  if (!fs::is_directory(source, ec)) {
    std::fprintf(stderr, "lumivox-site: %s is not a folder\n", EscapedName(args[0]).c_str());
    return 1;
  }
  // equivalent compares the folders themselves, so another spelling of SOURCE or a link to it is
  // caught. It needs both to exist, hence the exists test first.
  if (fs::exists(out, ec) && fs::equivalent(source, out, ec)) {
    std::fprintf(stderr, "lumivox-site: OUT must not be SOURCE\n");
    return 1;
  }
  fs::create_directories(out, ec);
  const std::vector<std::string> packs = FindPacks(source);
  // hardware_concurrency may return 0 when the count is unknown; without the floor of 1 no worker
  // would start.
  if (jobs == 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::atomic<size_t> next{0}, done{0};
  std::mutex saying;
  const bool terminal = isatty(2);
  // Called with saying held, as workers share the one line. With 5 of 20 packs done, 30 * 5 / 20
  // gives 7 marks and 23 spaces; the test of n avoids a division by zero.
  auto progress = [&]() {
    if (!terminal) return;
    const size_t d = done.load(), n = packs.size();
    const int filled = n ? static_cast<int>(30 * d / n) : 30;
    std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu packs", filled, "##############################",
                 30 - filled, "", d, n);
    std::fflush(stderr);
  };
  std::vector<std::thread> workers;
  for (int w = 0; w < jobs; ++w) {
    workers.emplace_back([&]() {
      // The atomic next++ gives each index to one worker, so a slow pack holds up only its own
      // thread; a worker leaves once its index is past the end.
      for (size_t i; (i = next++) < packs.size();) {
        PackOutcome outcome;
        MapPack(source / packs[i], packs[i], out, options, outcome);
        ++done;
        // The lock covers erasing the bar, the failure line and the redraw, so that workers do not
        // mix their output; MapPack has already run outside it.
        std::lock_guard<std::mutex> lock(saying);
        if (terminal) std::fputs("\r\033[K", stderr);
        Say(outcome);
        progress();
      }
    });
  }
  for (std::thread& t : workers) t.join();
  if (terminal) std::fputs("\n", stderr);
  // Comes after the threads are joined, when no worker is mapping, and before Join, which indexes
  // the parts it finds under OUT.
  const int removed = RemoveOtherPacks(out, packs);
  if (removed)
    std::fprintf(stderr, "lumivox-site: %d packs no longer in the source removed\n", removed);
  return Join(out, 0);
}
