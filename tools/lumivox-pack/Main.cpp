// lumivox-pack SOURCE DEST: makes a Lumivox collection of a folder (walked into its subfolders),
// an archive (a pack as released, archives inside it opened) or a single file of art. Every art
// file goes through the art engine and the reflow into a collection file the viewer shows as the
// artist drew it; the pack's largest module that plays becomes the collection's music and its
// first picture that converts the opening picture; the other data files (and the music and the
// picture a pack lacks) are copied from the installed demo collection. SOURCE is never changed
// and nothing in DEST is ever overwritten: the collection is built in a temporary folder beside
// DEST and moved into place only when it is complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "media/ModuleChoice.h"
#include "media/PackFile.h"
#include "media/Picture.h"
#include "tools/collection/Conversion.h"
#include "tools/lumivox-pack/PackContents.h"
#include "tools/lumivox-pack/SourceFiles.h"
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
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  fs::path bin = self.parent_path();
  for (const fs::path& candidate : {bin / ".." / "share" / "lumivox" / "demo", bin / "demo"}) {
    if (fs::exists(candidate / "Vok.VKM", ec)) return candidate.lexically_normal();
  }
  return {};
}

// Creates the file only when nothing of that name exists yet.
bool WriteNew(const fs::path& path, const std::string& bytes, std::string& error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::strerror(n < 0 ? errno : ENOSPC);
      close(fd);
      unlink(path.c_str());  // made by this call: nothing half-written stays
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) {
    error = std::strerror(errno);
    unlink(path.c_str());
    return false;
  }
  return true;
}

// The temporary folder beside DEST, removed with everything in it (all of it written by this
// run) unless it was moved into place.
struct Staging {
  fs::path Folder;
  std::vector<std::string> Names;  // the files written into it
  bool Kept = false;
  ~Staging() {
    if (Kept || Folder.empty()) return;
    for (const std::string& n : Names) unlink((Folder / n).c_str());
    rmdir(Folder.c_str());
  }
};

bool MakeStaging(const fs::path& dest, Staging& staging, std::string& error) {
  fs::path parent = dest.parent_path().empty() ? fs::path(".") : dest.parent_path();
  std::error_code ec;
  fs::create_directories(parent, ec);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string leaf = ".";
    leaf += dest.filename().string();
    leaf += ".lumivox-pack-";
    leaf += std::to_string(getpid());
    leaf += "-";
    leaf += std::to_string(attempt);
    fs::path folder = parent / leaf;
    if (mkdir(folder.c_str(), 0755) == 0) {
      staging.Folder = folder;
      return true;
    }
    if (errno != EEXIST) {
      error = "cannot write into " + parent.string() + ": " + std::strerror(errno);
      return false;
    }
  }
  error = "cannot make a temporary folder in " + parent.string();
  return false;
}

// The staged files into DEST: the whole folder when DEST does not exist, else file by file,
// none replacing anything (a file that appeared meanwhile undoes the moves and stops).
bool MoveIntoPlace(Staging& staging, const fs::path& dest, std::string& error) {
  if (renameat2(AT_FDCWD, staging.Folder.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0) {
    staging.Kept = true;
    return true;
  }
  if (errno != EEXIST && errno != ENOTEMPTY) {
    error = "cannot move the collection into " + dest.string() + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::string> moved;
  for (const std::string& n : staging.Names) {
    if (renameat2(AT_FDCWD, (staging.Folder / n).c_str(), AT_FDCWD, (dest / n).c_str(),
                  RENAME_NOREPLACE) != 0) {
      error = (dest / n).string() + (errno == EEXIST ? " appeared meanwhile; nothing written"
                                                     : std::string(": ") + std::strerror(errno));
      for (const std::string& m : moved) {
        renameat2(AT_FDCWD, (dest / m).c_str(), AT_FDCWD, (staging.Folder / m).c_str(),
                  RENAME_NOREPLACE);
      }
      return false;
    }
    moved.push_back(n);
  }
  return true;
}

// A progress line on standard error once packing has taken a second, while it is a terminal.
struct Progress {
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now(), Last;
  bool Shown = false, Terminal = isatty(2) != 0;
  void Note(size_t done, size_t total, const std::string& name) {
    auto now = std::chrono::steady_clock::now();
    if (!Terminal || now - Start < std::chrono::seconds(1)) return;
    if (Shown && now - Last < std::chrono::milliseconds(200)) return;
    Last = now;
    Shown = true;
    std::string shown = EscapedName(name);
    if (shown.size() > 40) {
      shown.erase(0, shown.size() - 37);
      shown.insert(0, "...");
    }
    std::fprintf(stderr, "\r\x1b[Klumivox-pack: %zu of %zu: %s", done, total, shown.c_str());
  }
  void End() {
    if (Shown) std::fprintf(stderr, "\r\x1b[K");
    Shown = false;
  }
};

std::string LossText(const PieceReport& p) {
  std::string s;
  auto add = [&](const std::string& t) { s += (s.empty() ? "" : "; ") + t; };
  if (p.Column80) {
    add(std::to_string(p.Column80) + " glyph" + (p.Column80 == 1 ? "" : "s") +
        " in column 80 shown as background");
  }
  if (p.Unwritable) {
    add(std::to_string(p.Unwritable) + " control glyph" + (p.Unwritable == 1 ? "" : "s") +
        " shown as background");
  }
  if (p.TooLongRows) {
    add(std::to_string(p.TooLongRows) + " row" + (p.TooLongRows == 1 ? "" : "s") +
        " too long for a line: " + std::to_string(p.TooLongCells) + " cell" +
        (p.TooLongCells == 1 ? "" : "s") + " lost");
  }
  return s;
}

// The file named by --music or --picture when the pack holds none of that name: a path.
bool ReadNamedFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::vector<ArtEntry> one;
  std::vector<SkippedSource> none;
  std::string text;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = "neither in the pack nor a file";
    return false;
  }
  if (!CollectSourceEntries(path, one, none, error) || one.empty() || !one[0].Read(text, error)) {
    return false;
  }
  bytes.assign(text.begin(), text.end());
  return true;
}

struct ChosenMedia {
  std::string Source;  // where it came from, for the listing; empty: the demo collection's
  std::vector<uint8_t> Bytes;
};

}  // namespace

int main(int argc, char** argv) {
  ReadTerminalEncoding();
  std::vector<std::string> args;
  fs::path demo;
  std::string wantedMusic, wantedPicture;
  bool noPicture = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--demo" && i + 1 < argc) {
      demo = argv[++i];
    } else if (a == "--music" && i + 1 < argc) {
      wantedMusic = argv[++i];
    } else if (a == "--picture" && i + 1 < argc) {
      wantedPicture = argv[++i];
    } else if (a == "--no-picture") {
      noPicture = true;
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      std::fprintf(stderr, "lumivox-pack: unknown option %s\n", EscapedName(a).c_str());
      Usage();
      return 2;
    } else {
      args.push_back(a);
    }
  }
  if (args.size() != 2) {
    Usage();
    return 2;
  }
  fs::path source = args[0], dest = args[1];
  std::error_code ec;
  const std::string sourceShown = EscapedName(source.string()),
                    destShown = EscapedName(dest.string());
  if (!fs::exists(source, ec)) {
    std::fprintf(stderr, "lumivox-pack: %s: no such folder or file\n", sourceShown.c_str());
    return 1;
  }
  if (demo.empty()) demo = FindDemo();
  if (demo.empty() || !fs::is_directory(demo, ec)) {
    std::fprintf(stderr,
                 "lumivox-pack: cannot find the demo collection (its pictures, music and "
                 "drivers); name it with --demo DIR\n");
    return 1;
  }
  if (fs::is_directory(source, ec)) {
    fs::path sourceReal = fs::weakly_canonical(source, ec);
    fs::path destReal = fs::weakly_canonical(dest, ec);
    if (sourceReal.filename().empty()) sourceReal = sourceReal.parent_path();
    if (destReal.filename().empty()) destReal = destReal.parent_path();
    auto [s, d] =
        std::mismatch(sourceReal.begin(), sourceReal.end(), destReal.begin(), destReal.end());
    if (s == sourceReal.end()) {
      std::fprintf(stderr, "lumivox-pack: %s lies inside %s, which is never changed\n",
                   destShown.c_str(), sourceShown.c_str());
      return 1;
    }
  }
  fs::file_status destStatus = fs::symlink_status(dest, ec);
  const bool destExists = fs::exists(destStatus);
  if (destExists && !fs::is_directory(fs::status(dest, ec))) {
    std::fprintf(stderr, "lumivox-pack: cannot write into %s: not a folder\n", destShown.c_str());
    return 1;
  }
  if (destExists && access(dest.c_str(), W_OK) != 0) {
    std::fprintf(stderr, "lumivox-pack: cannot write into %s: %s\n", destShown.c_str(),
                 std::strerror(errno));
    return 1;
  }

  PackContents pack;
  std::string error;
  if (!CollectPack(source, {wantedMusic, noPicture ? std::string() : wantedPicture}, pack, error)) {
    std::fprintf(stderr, "lumivox-pack: cannot read %s: %s\n", sourceShown.c_str(),
                 EscapedName(error).c_str());
    return 1;
  }
  std::vector<ArtEntry>& entries = pack.Art;
  std::vector<SkippedSource>& skipped = pack.Skipped;

  // The pack's own music and opening picture.
  std::vector<PackFile> media;
  for (const MediaFile& m : pack.Media) media.push_back({m.Name, m.Bytes.data(), m.Bytes.size()});
  std::vector<std::string> refusedMusic, refusedPictures;
  ChosenMedia music, picture;
  int chosenMusic = ChooseModule(media, wantedMusic, refusedMusic);
  if (chosenMusic >= 0) {
    music = {pack.Media[static_cast<size_t>(chosenMusic)].Name,
             pack.Media[static_cast<size_t>(chosenMusic)].Bytes};
  } else if (!wantedMusic.empty()) {
    std::string reason;
    if (!refusedMusic.empty() || !ReadNamedFile(wantedMusic, music.Bytes, reason) ||
        !ModulePlays(music.Bytes.data(), music.Bytes.size(), reason)) {
      if (!refusedMusic.empty()) reason = refusedMusic.front();
      std::fprintf(stderr, "lumivox-pack: --music %s: %s\n", EscapedName(wantedMusic).c_str(),
                   EscapedName(reason).c_str());
      return 1;
    }
    music.Source = wantedMusic;
  }
  if (!noPicture) {
    int chosenPicture = ChoosePicture(media, wantedPicture, picture.Bytes, refusedPictures);
    if (chosenPicture >= 0) {
      picture.Source = pack.Media[static_cast<size_t>(chosenPicture)].Name;
    } else if (!wantedPicture.empty()) {
      std::string reason;
      std::vector<uint8_t> bytes;
      if (!refusedPictures.empty() || !ReadNamedFile(wantedPicture, bytes, reason) ||
          !ConvertPicture(bytes.data(), bytes.size(), picture.Bytes, reason)) {
        if (!refusedPictures.empty()) reason = refusedPictures.front();
        std::fprintf(stderr, "lumivox-pack: --picture %s: %s\n", EscapedName(wantedPicture).c_str(),
                     EscapedName(reason).c_str());
        return 1;
      }
      picture.Source = wantedPicture;
    }
  }
  Staging staging;
  if (!MakeStaging(dest, staging, error)) {
    std::fprintf(stderr, "lumivox-pack: %s\n", EscapedName(error).c_str());
    return 1;
  }
  // Reads are counted for the progress line (each entry is read twice: measured, then written).
  Progress progress;
  size_t reads = 0;
  for (ArtEntry& e : entries) {
    e.Read = [read = std::move(e.Read), name = e.Name, &progress, &reads,
              total = entries.size() * 2](std::string& bytes, std::string& err) {
      progress.Note(++reads, total, name);
      return read(bytes, err);
    };
  }
  const std::vector<std::string>& reserved = CollectionDataFiles();
  auto write = [&](const std::string& name, const std::string& bytes, std::string& err) {
    if (!WriteNew(staging.Folder / name, bytes, err)) {
      err = "cannot write " + (staging.Folder / name).string() + ": " + err;
      return false;
    }
    staging.Names.push_back(name);
    return true;
  };
  ConversionReport report;
  bool converted = ConvertArt(entries, reserved, write, report, error);
  progress.End();
  if (!converted) {
    std::fprintf(stderr, "lumivox-pack: %s; nothing written\n", EscapedName(error).c_str());
    return 1;
  }
  for (const std::string& d : reserved) {
    const ChosenMedia* own = d == "Vok.VKM" ? &music : d == "Vok.vkp" ? &picture : nullptr;
    if (own && !own->Source.empty()) {
      std::string writeError;
      if (!write(d, std::string(own->Bytes.begin(), own->Bytes.end()), writeError)) {
        std::fprintf(stderr, "lumivox-pack: %s; nothing written\n",
                     EscapedName(writeError).c_str());
        return 1;
      }
      continue;
    }
    std::string bytes;
    std::string readError;
    std::vector<ArtEntry> one;
    std::vector<SkippedSource> none;
    if (!CollectSourceEntries(demo / d, one, none, readError) || one.empty() ||
        !one[0].Read(bytes, readError) || !write(d, bytes, readError)) {
      std::fprintf(stderr, "lumivox-pack: the demo collection %s lacks %s: %s\n",
                   EscapedName(demo.string()).c_str(), d.c_str(), EscapedName(readError).c_str());
      return 1;
    }
  }
  // A collection without a single piece is of no use: nothing is written.
  if (report.Files == 0) {
    for (const SkippedSource& s : skipped) {
      std::fprintf(stderr, "  %-28s left out: %s\n", EscapedName(s.Name).c_str(),
                   EscapedName(s.Reason).c_str());
    }
    for (const PieceReport& p : report.Pieces) {
      std::fprintf(stderr, "  %-28s left out: %s\n", EscapedName(p.Source).c_str(),
                   EscapedName(p.LeftOut).c_str());
    }
    std::fprintf(stderr, "lumivox-pack: %s holds no art the viewer can show; nothing written\n",
                 sourceShown.c_str());
    return 1;
  }
  // Name clashes with what DEST holds: nothing at all is written.
  if (destExists) {
    int clashes = 0;
    for (const std::string& n : staging.Names) {
      if (fs::exists(fs::symlink_status(dest / n, ec))) {
        std::fprintf(stderr, "lumivox-pack: %s already exists; it is not overwritten\n",
                     EscapedName((dest / n).string()).c_str());
        ++clashes;
      }
    }
    if (clashes) {
      std::fprintf(stderr, "lumivox-pack: nothing written: %d name clash%s in %s\n", clashes,
                   clashes == 1 ? "" : "es", destShown.c_str());
      return 1;
    }
  }
  if (!MoveIntoPlace(staging, dest, error)) {
    std::fprintf(stderr, "lumivox-pack: %s\n", EscapedName(error).c_str());
    return 1;
  }

  // The listing: every entry, what became of it and why.
  int pieces = 0, cut = 0, split = 0, renamed = 0, leftOut = 0, unreadable = 0;
  for (const PieceReport& p : report.Pieces) {
    std::string name = EscapedName(p.Source);
    if (!p.Converted) {
      std::printf("  %-28s left out: %s\n", name.c_str(), EscapedName(p.LeftOut).c_str());
      ++leftOut;
      unreadable += p.LeftOut.rfind("cannot read", 0) == 0;
      continue;
    }
    ++pieces;
    std::string line = "\"" + TitleForTerminal(p.Description) + "\"";
    if (p.OwnHeader) line += " (its own header)";
    if (p.Ice) line += " iCE colours";
    if (p.Marks.Any()) line += (p.Ice ? ", " : " ") + MarksSaid(p.Marks);
    std::printf("  %-28s %s\n", name.c_str(), line.c_str());
    if (p.Parts.size() > 1) {
      std::string files;
      for (const PartFile& f : p.Parts) files += " " + EscapedName(f.FileName);
      std::printf("  %-28s split in %zu parts (%s):%s\n", "", p.Parts.size(), p.SplitReason.c_str(),
                  files.c_str());
      ++split;
    } else if (p.Parts.size() == 1 && p.Parts[0].FileName != p.Source) {
      std::printf("  %-28s written as %s%s\n", "", EscapedName(p.Parts[0].FileName).c_str(),
                  p.Renamed ? " (its name is a data file's or holds control bytes)" : "");
    }
    renamed += p.Renamed;
    std::string loss = LossText(p);
    if (!loss.empty()) {
      std::printf("  %-28s cut: %s\n", "", loss.c_str());
      ++cut;
    }
    for (const std::string& n : p.Notes) {
      std::printf("  %-28s note: %s\n", "", EscapedName(n).c_str());
    }
  }
  for (const SkippedSource& s : skipped) {
    std::printf("  %-28s left out: %s\n", EscapedName(s.Name).c_str(),
                EscapedName(s.Reason).c_str());
    ++leftOut;
  }
  for (const SkippedSource& s : pack.Notes) {
    std::printf("  %-28s note: %s\n", EscapedName(s.Name).c_str(), EscapedName(s.Reason).c_str());
  }
  // The modules and pictures: which became the collection's, which were passed over and why.
  std::vector<std::string> refused = refusedMusic;
  refused.insert(refused.end(), refusedPictures.begin(), refusedPictures.end());
  for (const MediaFile& m : pack.Media) {
    std::string line;
    if (m.Name == music.Source) {
      line = "the collection's music (Vok.VKM)";
    } else if (m.Name == picture.Source) {
      line = "the opening picture (Vok.vkp)";
    } else {
      for (const std::string& r : refused) {
        if (r.rfind(m.Name + ": ", 0) == 0 && line.empty()) {
          line = "left out: " + r.substr(m.Name.size() + 2);
        }
      }
      if (line.empty()) {
        line = HasModuleExtension(m.Name) ? "a module: not the music (the largest is)"
               : noPicture                ? "a picture: not shown (--no-picture)"
                                          : "a picture: not the opening picture (the first is)";
      }
    }
    std::printf("  %-28s %s\n", EscapedName(m.Name).c_str(), EscapedName(line).c_str());
  }
  if (music.Source.empty()) std::printf("lumivox-pack: the music is the demo collection's\n");
  if (!music.Source.empty() && chosenMusic < 0) {
    std::printf("lumivox-pack: the music is %s\n", EscapedName(music.Source).c_str());
  }
  if (picture.Source.empty()) {
    std::printf("lumivox-pack: the opening picture is the demo collection's\n");
  } else if (std::none_of(pack.Media.begin(), pack.Media.end(),
                          [&](const MediaFile& m) { return m.Name == picture.Source; })) {
    std::printf("lumivox-pack: the opening picture is %s\n", EscapedName(picture.Source).c_str());
  }
  std::printf(
      "lumivox-pack: %d piece%s converted into %d art file%s (%d cut, %d split, %d renamed), "
      "%d left out; with the data files in %s; start lumivox there\n",
      pieces, pieces == 1 ? "" : "s", report.Files, report.Files == 1 ? "" : "s", cut, split,
      renamed, leftOut, destShown.c_str());
  if (report.Files > kCatalogueEntries) {
    std::printf("lumivox-pack: the menu lists the first %d of them\n", kCatalogueEntries);
  }
  return unreadable ? 1 : 0;
}
