// Building the collection in its staging folder and moving it into place.
#include "tools/lumivox-pack/PackBuild.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "tools/lumivox-pack/PackListing.h"
#include "tools/lumivox-pack/Staging.h"
#include "tools/terminal-text/TerminalText.h"

namespace fs = std::filesystem;

namespace {

// A progress line on standard error once packing has taken a second, while it is a terminal.
struct Progress {
  // Last is read only after Shown has become true, and Note sets both together, so its initial
  // value never matters.
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now(), Last;
  // Descriptor 2 is standard error; when it is redirected to a file or pipe, Note returns early
  // and no control sequences end up there.
  bool Shown = false, Terminal = isatty(2) != 0;
  void Note(size_t done, size_t total, const std::string& name) {
    auto now = std::chrono::steady_clock::now();
    if (!Terminal || now - Start < std::chrono::seconds(1)) return;
    // The first line appears as soon as the one-second wait is over; later ones are held to about
    // five a second, so a name arriving 50 ms after the last one drawn is simply not shown.
    if (Shown && now - Last < std::chrono::milliseconds(200)) return;
    Last = now;
    Shown = true;
    std::string shown = EscapedName(name);
    // The end of a long name is kept, since it holds the file's own name rather than its folders:
    // 50 characters lose the first 13, and "..." plus the remaining 37 makes 40.
    if (shown.size() > 40) {
      shown.erase(0, shown.size() - 37);
      shown.insert(0, "...");
    }
    // The carriage return and the erase sequence redraw the same terminal line; without a newline,
    // the cursor stays there for the next call or for End.
    std::fprintf(stderr, "\r\x1b[Klumivox-pack: %zu of %zu: %s", done, total, shown.c_str());
  }
  void End() {
    if (Shown) std::fprintf(stderr, "\r\x1b[K");
    Shown = false;
  }
};

// The data files beside the art: the pack's own music and picture, the rest the demo's.
bool AddDataFiles(const fs::path& demo, const MediaChoice& media, Staging& staging) {
  for (const std::string& d : CollectionDataFiles()) {
    // Only these two names can come from the pack; for the others own stays null and the demo's
    // copy is used.
    const ChosenMedia* own = d == "Vok.VKM"   ? &media.Music
                             : d == "Vok.vkp" ? &media.Picture
                                              : nullptr;
    std::string error;
    // An empty Source means that no music or picture was chosen, so the file falls through to the
    // demo's copy below.
    if (own && !own->Source.empty()) {
      if (!staging.Write(d, std::string(own->Bytes.begin(), own->Bytes.end()), error)) {
        std::fprintf(stderr, "lumivox-pack: cannot write %s: %s; nothing written\n",
                     EscapedName((staging.Folder() / d).string()).c_str(),
                     EscapedName(error).c_str());
        return false;
      }
      continue;
    }
    std::string bytes;
    std::vector<PackEntry> one;
    std::vector<SkippedSource> none;
    // The order of the tests matters: one[0] is touched only after the collection succeeded and
    // gave at least one entry.
    if (!CollectSourceEntries(demo / d, one, none, error) || one.empty() ||
        !one[0].Read(bytes, error)) {
      std::fprintf(stderr, "lumivox-pack: the demo collection %s lacks %s: %s\n",
                   EscapedName(demo.string()).c_str(), d.c_str(), EscapedName(error).c_str());
      return false;
    }
    // A file that cannot be written is not said to be missing from the demo collection.
    if (!staging.Write(d, bytes, error)) {
      std::fprintf(stderr, "lumivox-pack: cannot write %s: %s; nothing written\n",
                   EscapedName((staging.Folder() / d).string()).c_str(),
                   EscapedName(error).c_str());
      return false;
    }
  }
  return true;
}

// Name clashes with what DEST holds: each listed, and nothing at all is written.
bool ClearOfDest(const fs::path& dest, const PackPlaces& places, const Staging& staging) {
  if (!places.DestExists) return true;
  std::error_code ec;
  int clashes = 0;
  for (const std::string& n : staging.Names()) {
    // symlink_status looks at the link itself, so a dangling symbolic link in DEST counts as a
    // clash too.
    if (fs::exists(fs::symlink_status(dest / n, ec))) {
      std::fprintf(stderr, "lumivox-pack: %s already exists; it is not overwritten\n",
                   EscapedName((dest / n).string()).c_str());
      ++clashes;
    }
  }
  if (clashes) {
    std::fprintf(stderr, "lumivox-pack: nothing written: %d name clash%s in %s\n", clashes,
                 clashes == 1 ? "" : "es", places.DestShown.c_str());
  }
  return clashes == 0;
}

}  // namespace

// The steps run from staging to moving, and each failure returns before MoveInto, the one step
// that puts files in DEST.
bool BuildCollection(const PackOptions& options, const PackPlaces& places, const PackContents& pack,
                     const MediaChoice& media, ConversionReport& report) {
  Staging staging;
  std::string error;
  if (!staging.Make(options.Dest, error)) {
    std::fprintf(stderr, "lumivox-pack: %s\n", EscapedName(error).c_str());
    return false;
  }
  Progress progress;
  auto write = [&](const std::string& name, const std::string& bytes, std::string& err) {
    if (!staging.Write(name, bytes, err)) {
      // The full staging path is put before the reason here, because ConvertArt is given only this
      // callback and not the folder.
      err = "cannot write " + (staging.Folder() / name).string() + ": " + err;
      return false;
    }
    return true;
  };
  bool converted = ConvertArt(pack.Art, CollectionDataFiles(), write, report, error,
                              [&](size_t done, size_t total, const std::string& name) {
                                progress.Note(done, total, name);
                              });
  // The progress line is erased before the result is looked at, so that an error message or the
  // listing starts on a clean line.
  progress.End();
  if (!converted) {
    std::fprintf(stderr, "lumivox-pack: %s; nothing written\n", EscapedName(error).c_str());
    return false;
  }
  if (!AddDataFiles(options.Demo, media, staging)) return false;
  // A collection without a single piece is of no use: nothing is written.
  if (report.Files == 0) {
    // The reasons go to standard error, as main prints a listing on standard output only after a
    // successful build.
    std::fputs(LeftOutListing(report, pack).c_str(), stderr);
    std::fprintf(stderr, "lumivox-pack: %s holds no art the viewer can show; nothing written\n",
                 places.SourceShown.c_str());
    return false;
  }
  // The check comes after the art and the data files are staged, because it compares the staged
  // names with DEST; a file staged later would escape it.
  if (!ClearOfDest(options.Dest, places, staging)) return false;
  if (!staging.MoveInto(options.Dest, error)) {
    std::fprintf(stderr, "lumivox-pack: %s\n", EscapedName(error).c_str());
    return false;
  }
  return true;
}
