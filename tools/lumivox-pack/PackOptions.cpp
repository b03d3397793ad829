// The command line and the places it names.
#include "tools/lumivox-pack/PackOptions.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/terminal-text/TerminalText.h"

namespace fs = std::filesystem;

namespace {

void Usage() {
  std::fprintf(
      stderr,
      "usage: lumivox-pack [--demo DIR] [--music FILE] [--picture FILE | --no-picture]\n"
      "                    SOURCE DEST\n"
      "Makes a Lumivox collection in DEST of the art files of SOURCE (a folder, walked\n"
      "into its subfolders, an archive of art, or one file).\n"
      "  --demo DIR      take the pictures, music and drivers from DIR instead of the\n"
      "                  installed demo collection\n"
      "  --music FILE    the collection's music: a module in the pack, or a file\n"
      "                  (else the pack's largest module that plays)\n"
      "  --picture FILE  the opening picture: a picture in the pack, or a file (else\n"
      "                  the pack's first picture that converts)\n"
      "  --no-picture    the demo collection's opening picture, whatever the pack holds\n");
}

// The demo collection beside the program: ../share/lumivox/demo when installed, demo/ in a
// build tree.
fs::path FindDemo() {
  std::error_code ec;
  // The link gives the program's real path, whatever the working directory or the name it was
  // started by.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  fs::path bin = self.parent_path();
  // The installed place is tried first: a program in /usr/bin gives
  // /usr/bin/../share/lumivox/demo, returned as /usr/share/lumivox/demo.
  for (const fs::path& candidate : {bin / ".." / "share" / "lumivox" / "demo", bin / "demo"}) {
    if (fs::exists(candidate / "Vok.VKM", ec)) return candidate.lexically_normal();
  }
  return {};
}

}  // namespace

// Options and places may be mixed in any order, and a repeated option keeps its last value. The
// caller may use the options only after -1, because the other returns leave them partly filled.
int ReadOptions(int argc, char** argv, PackOptions& options) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // The next argument is taken as the value even when it begins with a dash. With nothing after
    // it, the option falls through to the unknown ones and the run ends with 2.
    if (a == "--demo" && i + 1 < argc) {
      options.Demo = argv[++i];
    } else if (a == "--music" && i + 1 < argc) {
      options.WantedMusic = argv[++i];
    } else if (a == "--picture" && i + 1 < argc) {
      options.WantedPicture = argv[++i];
    } else if (a == "--no-picture") {
      options.NoPicture = true;
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      std::fprintf(stderr, "lumivox-pack: unknown option %s\n", EscapedName(a).c_str());
      Usage();
      return 2;
    } else {
      // A lone "-" and an empty argument count as places too. A folder called -art has to be given
      // as ./-art.
      args.push_back(a);
    }
  }
  if (args.size() != 2) {
    Usage();
    return 2;
  }
  options.Source = args[0];
  options.Dest = args[1];
  return -1;
}

bool CheckPlaces(PackOptions& options, PackPlaces& places) {
  const fs::path &source = options.Source, &dest = options.Dest;
  std::error_code ec;
  places.SourceShown = EscapedName(source.string());
  places.DestShown = EscapedName(dest.string());
  if (!fs::exists(source, ec)) {
    std::fprintf(stderr, "lumivox-pack: %s: no such folder or file\n", places.SourceShown.c_str());
    return false;
  }
  if (options.Demo.empty()) options.Demo = FindDemo();
  // A folder named by --demo is only checked to be a folder; the search for Vok.VKM is made in
  // FindDemo alone.
  if (options.Demo.empty() || !fs::is_directory(options.Demo, ec)) {
    std::fprintf(stderr,
                 "lumivox-pack: cannot find the demo collection (its pictures, music and "
                 "drivers); name it with --demo DIR\n");
    return false;
  }
  if (fs::is_directory(source, ec)) {
    // The destination may not exist yet: weakly_canonical resolves links in the part that does and
    // keeps the rest as written.
    fs::path sourceReal = fs::weakly_canonical(source, ec);
    fs::path destReal = fs::weakly_canonical(dest, ec);
    // A trailing slash can leave an empty last component, which would match nothing in the other
    // path and hide that one lies inside the other.
    if (sourceReal.filename().empty()) sourceReal = sourceReal.parent_path();
    if (destReal.filename().empty()) destReal = destReal.parent_path();
    // Whole components are compared, not characters: /a/art/out lies inside /a/art, but /a/art2
    // does not. Reaching the end of the source's components means inside, so a destination equal
    // to the source is refused as well.
    auto [s, d] =
        std::mismatch(sourceReal.begin(), sourceReal.end(), destReal.begin(), destReal.end());
    if (s == sourceReal.end()) {
      std::fprintf(stderr, "lumivox-pack: %s lies inside %s, which is never changed\n",
                   places.DestShown.c_str(), places.SourceShown.c_str());
      return false;
    }
  }
  // The link itself is looked at here, so a dangling link counts as existing and the next test,
  // which follows it, refuses it. A link to a folder passes both.
  places.DestExists = fs::exists(fs::symlink_status(dest, ec));
  if (places.DestExists && !fs::is_directory(fs::status(dest, ec))) {
    std::fprintf(stderr, "lumivox-pack: cannot write into %s: not a folder\n",
                 places.DestShown.c_str());
    return false;
  }
  if (places.DestExists && access(dest.c_str(), W_OK) != 0) {
    std::fprintf(stderr, "lumivox-pack: cannot write into %s: %s\n", places.DestShown.c_str(),
                 std::strerror(errno));
    return false;
  }
  return true;
}
