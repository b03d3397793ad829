// One pack into its pages and its part of the indexes (SitePack.h).
#include "tools/lumivox-site/SitePack.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "archive/Archive.h"
#include "art/ArtReader.h"
#include "picturefile/PngWriter.h"
#include "platform/Cp437.h"
#include "tools/lumivox-pack/PackContents.h"
#include "tools/lumivox-render/ArtPicture.h"
#include "tools/lumivox-site/SiteFiles.h"
#include "tools/lumivox-site/SitePage.h"
#include "tools/lumivox-site/SiteText.h"

namespace fs = std::filesystem;

namespace {

// Changes only the ASCII letters A to Z and does not depend on the locale; bytes above 127, such
// as CP437 or UTF-8 ones, pass through as they are.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The extension in lower case without its dot, or an empty string. A dot counts only after the
// last slash, so "v1.0/README" has none, while "a/FILE_ID.DIZ" gives "diz".
std::string Extension(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return Lower(name.substr(dot + 1));
}

std::string BaseName(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Judges by the first 512 bytes, not by the extension. A file that cannot be opened counts as no
// archive.
bool IsArchiveFile(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t head[512];
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return LooksLikeArchive(head, n);
}

// The year and the group a pack's folders give ("1996/acid/ACID0596.ZIP").
void YearAndGroup(const std::string& relative, std::string& year, std::string& group) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash; (slash = relative.find('/', start)) != std::string::npos; start = slash + 1) {
    parts.push_back(relative.substr(start, slash - start));
  }
  // The first year folder is kept, while the last folder that is no year wins as the group:
  // "1996/acid/extra/A.ZIP" gives 1996 and "extra". The file name itself is not in parts, because
  // only text before a slash is pushed.
  for (const std::string& p : parts) {
    const bool isYear =
        p.size() == 4 && (p.rfind("19", 0) == 0 || p.rfind("20", 0) == 0) &&
        std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (isYear && year.empty())
      year = p;
    else if (!isYear)
      group = CleanUtf8(p);
  }
}

// The most common non-empty value.
std::string MostCommon(const std::map<std::string, int>& counts) {
  std::string best;
  int most = 0;
  for (const auto& [value, n] : counts) {
    // The strict comparison settles ties by the map's order: of "1995" and "1996" with equal
    // counts, "1995" is returned. Empty counts give an empty string.
    if (n > most) best = value, most = n;
  }
  return best;
}

// A picture written into memory through the render's own drawing.
bool PictureBytes(const ArtCanvas& canvas, const PictureOptions& options, std::string& bytes,
                  std::string& error) {
  char* data = nullptr;
  size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  if (!memory) {
    error = "out of memory";
    return false;
  }
  const bool ok = WriteArtPicture(canvas, options, memory, error);
  // The stream has to be closed before data and size are read, since open_memstream brings them up
  // to date only on a flush or close. The buffer then belongs to the caller, hence the free below.
  std::fclose(memory);
  bytes.assign(data, size);
  std::free(data);
  return ok;
}

// The first screen (80 x 25 cells at most) at a quarter of its size, each dot the mean of 4 x 4.
bool ThumbnailBytes(const ArtCanvas& canvas, std::string& bytes, std::string& error) {
  TextLook look;
  // A canvas that names no cell width is taken as 9 dots wide, and one without its own font as 16
  // rows high. A full screen is then 80 x 9 = 720 by 25 x 16 = 400 dots and gives a thumbnail of
  // 180 x 100, the size the pack page's grid writes into its img tags.
  const int dotsPerCell = canvas.DotsPerCell ? canvas.DotsPerCell : 9;
  if (!CanvasLook(canvas, dotsPerCell, look, error)) return false;
  const int columns = std::min(canvas.Width, 80), rows = 25;
  std::vector<uint32_t> dots;
  DrawCanvasCells(canvas, look, columns, rows, dots);
  const int fontRows = canvas.Font.empty() ? 16 : canvas.FontHeight;
  const int w = columns * dotsPerCell, h = rows * fontRows;
  // The loops below read w x h dots without further checks, so a shorter drawing is refused here,
  // as is one too small to give a single thumbnail dot.
  if (w < 4 || h < 4 || dots.size() < static_cast<size_t>(w) * h) {
    error = "no thumbnail";
    return false;
  }
  // The division rounds down, so up to three dots at the right and bottom edges are left out and
  // no 4 x 4 block reaches past the drawing.
  const int tw = w / 4, th = h / 4;
  std::vector<uint32_t> small(static_cast<size_t>(tw) * th);
  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) {
      uint32_t r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 4; ++dx) {
          const uint32_t d = dots[static_cast<size_t>(y * 4 + dy) * w + x * 4 + dx];
          r += (d >> 16) & 255, g += (d >> 8) & 255, b += d & 255;
        }
      }
      // Each sum covers 16 dots, at most 16 x 255 = 4080, so dividing by 16 brings every channel
      // back to 0 to 255 before it is packed.
      small[static_cast<size_t>(y) * tw + x] = ((r / 16) << 16) | ((g / 16) << 8) | (b / 16);
    }
  }
  char* data = nullptr;
  size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  if (!memory) return false;
  const bool ok = WritePngFrames(memory, tw, th, {small.data()}, 1, 1, error);
  std::fclose(memory);
  bytes.assign(data, size);
  std::free(data);
  return ok;
}

// With iCE colours the attribute's high bit means a bright background, so it counts as blinking
// only without them. MapPack animates the picture when this is true.
bool Blinks(const ArtCanvas& canvas) {
  if (canvas.IceColours) return false;
  return std::any_of(canvas.Cells.begin(), canvas.Cells.end(),
                     [](const ArtCell& c) { return (c.Attribute & 0x80) != 0; });
}

// Runs program with args, its output into a file; the first line of what it said on failure.
bool RunTool(const std::vector<std::string>& args, const fs::path& log, std::string& error) {
  std::vector<char*> argv;
  // execv wants writable char pointers, so the arguments are copied. argv points into the strings
  // of copy, which must therefore not change until the call, and the list must end with a null
  // pointer.
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    // execv does not search PATH, so args[0] has to be the program's path. It returns only on
    // failure; _exit then ends the child without running the parent's exit handlers or flushing
    // its copied stdio buffers a second time.
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) {
    error = "cannot run " + args[0];
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  std::string said;
  ReadWholeSiteFile(log, said);
  const size_t line = said.find('\n');
  error = said.substr(0, line == std::string::npos ? said.size() : line);
  // A program that could not be started, or that failed silently, leaves an empty log, so the
  // message is made from its name, such as "lumivox-pack failed".
  if (error.empty()) error = fs::path(args[0]).filename().string() + " failed";
  return false;
}

// The web program's files, alike in every pack's viewer, kept once (OUT/.site/viewer) and
// linked into each: a site of thousands of packs holds the 2 MB program once.
void ShareViewerFiles(const fs::path& out, const fs::path& page) {
  std::error_code ec;
  const fs::path shared = out / ".site/viewer";
  fs::create_directories(shared, ec);
  for (const char* name : {"lumivox-web.js", "lumivox-web.wasm", "lumivox-page.js",
                           "lumivox-audio.js", "index.html"}) {
    const fs::path mine = page / name, kept = shared / name;
    std::string a, b;
    if (!ReadWholeSiteFile(mine, a)) continue;
    // The first pack published supplies the shared copy. The file is read again after the rename
    // because another worker may have put its own copy there in the meantime, and the comparison
    // below must be with what is really kept.
    if (!ReadWholeSiteFile(kept, b)) {
      // Copied aside and renamed, so that a worker sharing it at once never links half a file.
      const fs::path aside = shared / (std::string(name) + "." + std::to_string(getpid()) + "." +
                                       std::to_string(Hash64(page.string())));
      fs::copy_file(mine, aside, fs::copy_options::overwrite_existing, ec);
      if (!ec) fs::rename(aside, kept, ec);
      if (ec || !ReadWholeSiteFile(kept, b)) continue;
    }
    // Only identical bytes are shared; a viewer whose file differs keeps its own copy.
    if (a != b) continue;
    // A hard link cannot be made over an existing name, so it is made beside the file and renamed
    // over it. Where linking fails, the pack's own copy is still in place and the viewer stays
    // whole.
    const fs::path temporary = page / ("." + std::string(name) + ".link");
    fs::remove(temporary, ec);
    fs::create_hard_link(kept, temporary, ec);
    if (!ec) fs::rename(temporary, mine, ec);
  }
}

struct PieceRef {
  std::string Slug, Name;
};

// The SAUCE record as table rows.
std::string SauceTable(const SauceRecord& s, const ArtCanvas& canvas) {
  auto row = [](const char* name, const std::string& value) {
    return std::string("<tr><th scope=\"row\">") + name + "</th><td>" + Html(value) +
           "</td></tr>\n";
  };
  std::string t = "<table class=\"sauce\">\n<caption>SAUCE record</caption>\n";
  t += row("Title", FromCp437(s.Title)) + row("Author", FromCp437(s.Author)) +
       row("Group", FromCp437(s.Group));
  // Eight characters are split as year, month and day, so "19960501" is shown as "1996-05-01"; a
  // date of another length is shown as it stands.
  std::string date = s.Date;
  if (date.size() == 8)
    date = date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
  t += row("Date", FromCp437(date)) + row("Font", FromCp437(s.FontName));
  t += row("Size", std::to_string(canvas.Width) + " x " + std::to_string(canvas.Height) + " cells");
  std::string flags = s.IceColours() ? "iCE colours" : "blinking";
  // Bits 1 and 2 of the flags hold the letter spacing, bits 3 and 4 the aspect. Flags of 10 give
  // spacing (10 >> 1) & 3 = 1 and aspect (10 >> 3) & 3 = 1: 8-dot letters, stretched. Values 0 and
  // 3 add nothing to the row.
  const int spacing = (s.Flags >> 1) & 3, aspect = (s.Flags >> 3) & 3;
  if (spacing == 1) flags += ", 8-dot letters";
  if (spacing == 2) flags += ", 9-dot letters";
  if (aspect == 1) flags += ", stretched as on a CRT";
  if (aspect == 2) flags += ", square dots";
  t += row("Flags", flags);
  std::string comments;
  for (const std::string& c : s.Comments) comments += FromCp437(c) + "\n";
  t += "<tr><th scope=\"row\">Comments</th><td><pre>" + Html(comments) + "</pre></td></tr>\n";
  return t + "</table>\n";
}

}  // namespace

std::string PackSlug(const std::string& relative) {
  std::string stem = relative;
  const std::string ext = Extension(relative);
  // Drops the extension and its dot from the readable half only. The hash still covers the whole
  // relative path, so "acid.zip" and "acid.rar" share a stem but get different slugs.
  if (!ext.empty()) stem.resize(stem.size() - ext.size() - 1);
  return UrlPart(stem) + "-" + Hex(Hash64(relative), 6);
}

// Walks the tree with a stack of folders rather than by recursion; the final sort makes the result
// independent of the order in which the folders were visited.
std::vector<std::string> FindPacks(const fs::path& source) {
  std::vector<std::string> packs;
  std::vector<fs::path> folders = {source};
  std::error_code ec;
  while (!folders.empty()) {
    const fs::path folder = folders.back();
    folders.pop_back();
    std::vector<fs::path> archives, subfolders;
    bool holdsArt = false;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      const std::string name = e.path().filename().string();
      if (name.empty() || name[0] == '.') continue;
      // Symbolic links are passed over, both to folders and to files, so a link back to a parent
      // cannot make the walk go round for ever.
      if (e.is_directory(ec) && !e.is_symlink(ec))
        subfolders.push_back(e.path());
      else if (e.is_regular_file(ec) && !e.is_symlink(ec)) {
        if (IsArchiveFile(e.path()))
          archives.push_back(e.path());
        else
          holdsArt = true;
      }
    }
    // A folder taken whole ends the walk there: its archives and subfolders are not listed as
    // packs of their own. The source folder is exempt, so a loose text file at the top does not
    // turn the entire collection into one pack.
    if (holdsArt && folder != source) {
      packs.push_back(fs::relative(folder, source).generic_string());
      continue;
    }
    for (const fs::path& a : archives) packs.push_back(fs::relative(a, source).generic_string());
    folders.insert(folders.end(), subfolders.begin(), subfolders.end());
  }
  std::sort(packs.begin(), packs.end());
  return packs;
}

// Works in stages: compare the content's stamp with the last build's, collect the files, write a
// page per file, settle the year and group, publish the viewer, write the pack pages, and then
// remove leftovers. The part and the stamp are written after all that, by fail as well as on
// success, and both outcomes are remembered in them.
bool MapPack(const fs::path& path, const std::string& relative, const fs::path& out,
             const SiteOptions& options, PackOutcome& outcome) {
  outcome = {};
  outcome.Slug = PackSlug(relative);
  outcome.Name = CleanUtf8(relative);
  const std::string slug = outcome.Slug;
  const std::string base = "packs/" + slug + "/";
  std::string error;
  std::error_code ec;

  // What made the pack's outputs: the format, the name, the options and every byte of it.
  uint64_t stamp =
      Hash64(std::string(kSiteFormat) + '\0' + relative + (options.Play ? "\1" : "\0"));
  const bool isFile = fs::is_regular_file(path, ec);
  if (isFile) {
    std::string bytes;
    if (ReadWholeSiteFile(path, bytes)) stamp = Hash64(bytes, stamp);
  } else if (fs::is_directory(path, ec)) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(path, ec)) {
      if (e.is_regular_file(ec)) files.push_back(e.path());
    }
    // Directory order is not fixed, and each hash is seeded with the one before, so without the
    // sort the same folder could give different stamps from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::string bytes;
      ReadWholeSiteFile(f, bytes);
      // The file's name goes into the stamp besides its bytes, so a rename inside the folder also
      // causes a rebuild.
      stamp = Hash64(fs::relative(f, path).generic_string() + '\0', stamp);
      stamp = Hash64(bytes, stamp);
    }
  }
  const std::string stampText = Hex(stamp, 16) + "\n";
  const std::string partPath = ".site/parts/" + slug + ".part";
  std::string oldStamp, oldPart;
  if (ReadWholeSiteFile(out / (".site/stamps/" + slug), oldStamp) && oldStamp == stampText &&
      ReadWholeSiteFile(out / partPath, oldPart)) {
    // The first line of the part is the "pack" line: field 5 is "ok" or "failed", 6 the reason, 7
    // the number of pieces. Changing the order of fields in the PartLine calls below means
    // changing these numbers too. A pack that failed last time is reported as failed again without
    // being tried.
    const auto fields = ReadPartLine(oldPart.substr(0, oldPart.find('\n')));
    outcome.Unchanged = true;
    outcome.Failed = fields.size() > 6 && fields[5] == "failed";
    if (outcome.Failed) outcome.Reason = fields[6];
    if (fields.size() > 7) outcome.Pieces = std::atoi(fields[7].c_str());
    return !outcome.Failed;
  }

  // Every file of the pack's folder this build makes; what else is there (from an older content
  // of the pack) is removed at the end, its viewer aside.
  std::set<std::string> made;
  // Pack files should go out through this helper, not WriteSiteFile directly: a file missing from
  // made is deleted by prune.
  auto put = [&](const std::string& file, const std::string& bytes, std::string& e) {
    made.insert(file);
    return WriteSiteFile(out, file, bytes, e);
  };
  auto prune = [&]() {
    // The stale files are gathered first and removed after the walk, so that the folder does not
    // change under the iterator.
    std::vector<fs::path> stale;
    for (auto it = fs::recursive_directory_iterator(out / base, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const std::string file = fs::relative(it->path(), out, ec).generic_string();
      // The viewer's files are written by another program and are not in made, so the walk stays
      // out of "play". Whoever wants the viewer gone has to remove that folder separately.
      if (it->is_directory(ec) && it->path().filename() == "play") {
        it.disable_recursion_pending();
      } else if (!it->is_directory(ec) && !made.count(file)) {
        stale.push_back(it->path());
      }
    }
    for (const fs::path& f : stale) fs::remove(f, ec);
  };

  std::string year, group;
  YearAndGroup(relative, year, group);
  std::string part;
  std::string title = BaseName(outcome.Name);
  const std::string packHeading = "<h1>" + Html(title) + "</h1>\n";

  // Replaces the pack page with one that gives the reason, removes the viewer and writes a
  // "failed" part with no pieces. It returns false so that MapPack can return its result directly.
  // Pages already put for single files stay, being in made.
  auto fail = [&](const std::string& reason) {
    outcome.Failed = true;
    outcome.Reason = reason;
    const std::string body = packHeading +
                             "<p class=\"failed\">This pack could not be shown: " + Html(reason) +
                             "</p>\n";
    std::string e;
    put(base + "index.html", SitePage("../../", title, body), e);
    part = PartLine({"pack", slug, outcome.Name, year, group, "failed", reason, "0", ""});
    fs::remove_all(out / base / "play", ec);
    prune();
    WriteSiteFile(out, partPath, part, e);
    WriteSiteFile(out, ".site/stamps/" + slug, stampText, e);
    return false;
  };

  PackContents contents;
  if (!CollectPack(path, {}, contents, error)) return fail(error);
  // The order by name decides the previous and next links, the grid and which name gets a number
  // below, so all of these come out alike from build to build.
  std::sort(contents.Art.begin(), contents.Art.end(),
            [](const PackEntry& a, const PackEntry& b) { return a.Name < b.Name; });

  // Each art file's page name, distinct within the pack.
  std::vector<PieceRef> refs;
  std::set<std::string> used;
  for (const PackEntry& e : contents.Art) {
    std::string s = UrlPart(e.Name);
    // The first file keeps the plain name and later ones count from 2: three names that all become
    // "logo" give "logo", "logo-2" and "logo-3".
    for (int n = 2; used.count(s); ++n) s = UrlPart(e.Name) + "-" + std::to_string(n);
    used.insert(s);
    refs.push_back({s, CleanUtf8(e.Name)});
  }

  std::map<std::string, int> sauceYears, sauceGroups;
  std::vector<std::vector<std::string>> pieceLines;
  std::string grid, infoFiles, notShown, packThumb;
  int shown = 0;
  for (size_t i = 0; i < contents.Art.size(); ++i) {
    const PackEntry& entry = contents.Art[i];
    const PieceRef& ref = refs[i];
    const std::string page = "p/" + ref.Slug + ".html";
    std::string bytes;
    ArtPiece piece;
    std::string reason;
    bool ok = entry.Read(bytes, reason) &&
              ReadArtFile(BaseName(entry.Name), reinterpret_cast<const uint8_t*>(bytes.data()),
                          bytes.size(), piece, reason);
    // The original is written before ok is looked at, because the page of a file that cannot be
    // shown links to it as well.
    const std::string original = "files/" + ref.Slug;
    put(base + original, bytes, error);
    const std::string ext = Extension(entry.Name);
    // An info file is listed here and still goes on to be read as art. Its link holds either way,
    // since both outcomes below write a page of this name.
    if (ext == "nfo" || ext == "diz" || ext == "txt") {
      infoFiles += "<li><a href=\"" + page + "\">" + Html(ref.Name) + "</a></li>\n";
    }
    // The neighbours are taken from refs, which also holds the files that turn out not to be art;
    // those have pages too, so the chain has no gaps.
    std::string nav = "<nav aria-label=\"Pieces\" class=\"pager\">";
    if (i > 0)
      nav += "<a rel=\"prev\" href=\"" + refs[i - 1].Slug +
             ".html\">Previous: " + Html(refs[i - 1].Name) + "</a> ";
    nav += "<a href=\"../index.html\">The pack: " + Html(title) + "</a> ";
    if (i + 1 < refs.size())
      nav += "<a rel=\"next\" href=\"" + refs[i + 1].Slug +
             ".html\">Next: " + Html(refs[i + 1].Name) + "</a>";
    nav += "</nav>\n";
    if (!ok) {
      notShown += "<li><a href=\"" + original + "\">" + Html(ref.Name) + "</a>: " + Html(reason) +
                  "</li>\n";
      const std::string body =
          "<h1>" + Html(ref.Name) + "</h1>\n" + nav +
          "<p class=\"failed\">This file is not shown as art: " + Html(reason) +
          "</p>\n<p><a href=\"../" + original + "\">The original file</a></p>\n";
      put(base + page, SitePage("../../../", ref.Name, body), error);
      continue;
    }
    ArtCanvas& art = piece.Canvas;
    const SauceRecord& sauce = piece.Sauce;
    const int rows = art.Height;
    std::string capped;
    // Height and Cells have to shrink together, as the drawing and the text loop below go by
    // Height. With 80 columns, a piece of 5000 rows is cut to 4000 rows, or 320000 cells. The full
    // count is kept in rows for the note.
    if (rows > kRowsShown) {
      art.Height = kRowsShown;
      art.Cells.resize(static_cast<size_t>(art.Width) * kRowsShown);
      capped = "<p class=\"note\">This page shows the first " + std::to_string(kRowsShown) +
               " of the piece's " + std::to_string(rows) +
               " rows, as picture and as text; the whole piece is in the original file.</p>\n";
    }
    const std::string pieceTitle = sauce.Title.empty() ? ref.Name : FromCp437(sauce.Title);
    const std::string author = FromCp437(sauce.Author);
    const std::string pieceGroup = sauce.Group.empty() ? group : FromCp437(sauce.Group);
    if (!sauce.Group.empty()) sauceGroups[FromCp437(sauce.Group)]++;
    if (sauce.Date.size() == 8) sauceYears[sauce.Date.substr(0, 4)]++;

    // The pictures, named by what made them.
    const std::string hash = Hex(Hash64(bytes, Hash64(kSiteFormat)), 10);
    const std::string stem = "p/" + ref.Slug + "-" + hash;
    PictureOptions one;
    one.Animate = Blinks(art);
    PictureOptions two = one;
    two.Scale = 2;
    std::string picture, picture2, thumb, pictureError;
    int64_t width = 0, height = 0;
    PictureSize(art, one, width, height);
    // The 2x picture where it is within the render's size limit (a tall piece has the 1x only).
    const bool drawn = PictureBytes(art, one, picture, pictureError);
    std::string ignored;
    // The larger picture is tried only after the plain one worked, and its error is dropped: the
    // page then simply has no 2x entry in srcset.
    const bool drawnTwice = drawn && PictureBytes(art, two, picture2, ignored);
    if (drawn) put(base + stem + ".png", picture, error);
    if (drawnTwice) put(base + stem + "@2x.png", picture2, error);
    std::string thumbUrl;
    if (ThumbnailBytes(art, thumb, error)) {
      thumbUrl = stem + "-thumb.png";
      put(base + thumbUrl, thumb, error);
      // The pack is represented by the first piece, in name order, that gave a thumbnail.
      if (packThumb.empty()) packThumb = base + thumbUrl;
    }

    // The art as text: each row its cells in Unicode, trailing blanks left off.
    std::string text, words;
    std::set<std::string> seen;
    for (int y = 0; y < art.Height; ++y) {
      std::string row;
      int end = art.Width;
      // Glyph 0 and glyph 255 look blank in CP437 just as the space does, so all three are cut
      // from the end of a row.
      while (end > 0 && (art.At(end - 1, y).Glyph == ' ' || art.At(end - 1, y).Glyph == 0 ||
                         art.At(end - 1, y).Glyph == 255)) {
        --end;
      }
      std::string word;
      // Runs one step past the last cell with a space in its place, so that a word ending the row
      // is closed like the others. Words do not carry over to the next row.
      for (int x = 0; x <= end; ++x) {
        const uint8_t g = x < end ? art.At(x, y).Glyph : ' ';
        if (x < end) AppendUtf8(row, g == 0 ? U' ' : Cp437ToUnicode(g));
        const char c = static_cast<char>(g);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
          word += Lower(std::string(1, c));
        } else {
          // Only words of three or more ASCII letters and digits are kept, each once per piece and
          // 300 at most, which bounds the search index. A row "ACiD 96 acid" adds just "acid".
          if (word.size() >= 3 && seen.size() < 300 && seen.insert(word).second)
            words += word + " ";
          word.clear();
        }
      }
      text += Html(row) + "\n";
    }
    // The text layer needs the size of one cell in the 1x picture: the site's script reads the
    // width from data-cell-width, and the line height equals the cell height so that the rows stay
    // level. A 16-dot cell gets letters of 16 x 3 / 4 = 12 px.
    const int cellWidth = PictureDotsPerCell(art, one);
    const int cellHeight = art.Font.empty() ? 16 : art.FontHeight;
    const std::string description = pieceTitle + (author.empty() ? "" : " by " + author);
    std::string body =
        "<h1>" + Html(pieceTitle) + "</h1>\n<p>" +
        (author.empty() ? "" : "By " + Html(author) + ". ") + "In <a href=\"../index.html\">" +
        Html(title) + "</a>" + (pieceGroup.empty() ? "" : " (" + Html(pieceGroup) + ")") +
        ". File " + Html(ref.Name) + ", " + ArtFormatName(piece.Format) + ".</p>\n" + nav + capped;
    if (drawn) {
      const std::string file = ref.Slug + "-" + hash;
      body +=
          "<figure class=\"art\">\n<div class=\"frame\" style=\"width:" + std::to_string(width) +
          "px;height:" + std::to_string(height) + "px\">\n<img src=\"" + file + ".png\" srcset=\"" +
          file + ".png 1x" + (drawnTwice ? ", " + file + "@2x.png 2x" : std::string()) +
          "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
          "\" alt=\"" + Html(description) + "\">\n" + "<pre class=\"text\" data-cell-width=\"" +
          std::to_string(cellWidth) + "\" style=\"font-size:" + std::to_string(cellHeight * 3 / 4) +
          "px;line-height:" + std::to_string(cellHeight) + "px\" aria-label=\"" +
          Html(description) + ", as text\">" + text + "</pre>\n</div>\n" + "<figcaption>" +
          Html(description) + (one.Animate ? " (blinking)" : "") + "</figcaption>\n</figure>\n";
    } else {
      // This pre does not have the "text" class, whose letters are transparent, so here the art
      // can be read as plain text.
      body += "<p class=\"failed\">No picture: " + Html(pictureError) + "</p>\n<pre>" + text +
              "</pre>\n";
    }
    body += sauce.Present ? SauceTable(sauce, art) : "<p>This piece has no SAUCE record.</p>\n";
    body += "<p><a href=\"../" + original + "\" download>The original file</a></p>\n";
    put(base + page, SitePage("../../../", pieceTitle, body), error);

    {
      grid +=
          "<li><a href=\"" + page + "\">" +
          (thumbUrl.empty() ? ""
                            : "<img src=\"" + thumbUrl +
                                  "\" loading=\"lazy\" alt=\"\" width=\"180\" height=\"100\">") +
          "<span class=\"name\">" + Html(pieceTitle) + "</span></a></li>\n";
    }
    ++shown;
    // Field 5, the year, stays empty for now: it may come from the SAUCE dates of all pieces,
    // which are known only after the loop.
    pieceLines.push_back({"piece", base + page, pieceTitle, author, pieceGroup, "", words,
                          thumbUrl.empty() ? "" : base + thumbUrl, outcome.Name});
  }
  // The folders' year and group come first; the SAUCE records are asked only where the folders
  // gave none.
  if (year.empty()) year = MostCommon(sauceYears);
  if (group.empty()) group = MostCommon(sauceGroups);
  outcome.Pieces = shown;
  if (shown == 0)
    return fail(contents.Art.empty() ? "no art in it"
                                     : "none of its files is art that can be shown");

  // Its own viewer: the pack as a collection, published as a web page.
  std::string play;
  if (options.Play) {
    // The process number in the name keeps two builds of the same pack out of each other's staging
    // folder. Its parent has to exist before RunTool, since the log is opened there as well.
    const fs::path staging = out / ".site/tmp" / (slug + "-" + std::to_string(getpid()));
    fs::remove_all(staging, ec);
    fs::create_directories(staging.parent_path(), ec);
    const fs::path log = staging.string() + ".log";
    const fs::path page = out / base / "play";
    // The old viewer is removed, not written over: its files may be hard links to the shared ones,
    // and writing into them would change the viewers of other packs.
    fs::remove_all(page, ec);
    std::string playError;
    // The second program reads what the first one made, so it runs only if that succeeded. A
    // failure becomes a note on the page and does not fail the pack.
    if (RunTool({options.PackTool, path.string(), staging.string()}, log, playError) &&
        RunTool({options.WebTool, staging.string(), page.string()}, log, playError)) {
      ShareViewerFiles(out, page);
      play =
          "<p><a class=\"play\" href=\"play/index.html\">Play in its own viewer</a> (the pack's "
          "menu, pictures, fades and music, in the browser)</p>\n";
    } else {
      play =
          "<p class=\"note\">Its own viewer is not published here: " + Html(playError) + "</p>\n";
    }
    fs::remove_all(staging, ec);
    fs::remove(log, ec);
  }

  // The pack's pages: its facts, its files, the grid of pieces a page at a time.
  std::string head = packHeading + "<p class=\"count\">" + std::to_string(shown) +
                     (shown == 1 ? " piece" : " pieces") + (year.empty() ? "" : ", " + Html(year)) +
                     (group.empty() ? "" : ", " + Html(group)) + "</p>\n" + play;
  // Only an archive has a single original to offer; for a folder, the files are reached through
  // their own pages and the media list.
  if (isFile) {
    std::string bytes;
    ReadWholeSiteFile(path, bytes);
    const std::string name = UrlPart(BaseName(relative));
    put(base + name, bytes, error);
    head += "<p><a href=\"" + name + "\" download>The original archive</a> (" +
            Html(BaseName(outcome.Name)) + ", " + std::to_string(bytes.size()) + " bytes)</p>\n";
  }
  if (!infoFiles.empty()) head += "<h2>Info files</h2>\n<ul>\n" + infoFiles + "</ul>\n";
  if (!contents.Media.empty()) {
    head += "<h2>Music and pictures</h2>\n<ul>\n";
    std::set<std::string> mediaUsed;
    for (const PackEntry& m : contents.Media) {
      std::string s = UrlPart(m.Name);
      // Names are kept apart from the art files' slugs as well as from the other media, numbered
      // from 2 in the same way.
      for (int n = 2; mediaUsed.count(s) || used.count(s); ++n)
        s = UrlPart(m.Name) + "-" + std::to_string(n);
      mediaUsed.insert(s);
      std::string bytes, e;
      if (m.Read(bytes, e)) put(base + "media/" + s, bytes, error);
      head += "<li><a href=\"media/" + s + "\" download>" + Html(CleanUtf8(m.Name)) + "</a></li>\n";
    }
    head += "</ul>\n";
  }
  std::string tail;
  if (!notShown.empty()) tail += "<h2>Files not shown as art</h2>\n<ul>\n" + notShown + "</ul>\n";
  for (const SkippedSource& s : contents.Skipped) {
    tail +=
        "<p class=\"note\">Left out: " + Html(CleanUtf8(s.Name)) + ": " + Html(s.Reason) + "</p>\n";
  }
  // The grid split into pages of kThumbnailsPerPage.
  std::vector<std::string> items;
  // Every item put into grid ends with "</li>" and a line break, six characters, so the search
  // succeeds each time and each cut falls right after an item.
  for (size_t at = 0, next; at < grid.size(); at = next) {
    next = grid.find("</li>\n", at) + 6;
    items.push_back(grid.substr(at, next - at));
  }
  // Rounds up: 500 items give (500 + 499) / 500 = 1 page and 501 give 2. Of 1001 items, the second
  // page shows "501 to 1000".
  const int pages = std::max<int>(
      1, (static_cast<int>(items.size()) + kThumbnailsPerPage - 1) / kThumbnailsPerPage);
  for (int p = 0; p < pages; ++p) {
    // The first page has to be index.html, where the links of the pieces and the indexes lead; the
    // second is index-2.html.
    auto pageName = [](int n) {
      return n == 0 ? std::string("index.html") : "index-" + std::to_string(n + 1) + ".html";
    };
    std::string pager;
    if (pages > 1) {
      pager = "<nav aria-label=\"Pages of pieces\" class=\"pager\"><span>Pieces " +
              std::to_string(p * kThumbnailsPerPage + 1) + " to " +
              std::to_string(
                  std::min<int>(static_cast<int>(items.size()), (p + 1) * kThumbnailsPerPage)) +
              " of " + std::to_string(items.size()) + ":</span> ";
      if (p > 0) pager += "<a rel=\"prev\" href=\"" + pageName(p - 1) + "\">Previous page</a> ";
      if (p + 1 < pages) pager += "<a rel=\"next\" href=\"" + pageName(p + 1) + "\">Next page</a>";
      pager += "</nav>\n";
    }
    std::string list;
    for (int k = p * kThumbnailsPerPage;
         k < std::min<int>(static_cast<int>(items.size()), (p + 1) * kThumbnailsPerPage); ++k) {
      list += items[static_cast<size_t>(k)];
    }
    const std::string body = head + "<h2>Pieces</h2>\n" + pager + "<ul class=\"grid\">\n" + list +
                             "</ul>\n" + pager + tail;
    put(base + pageName(p), SitePage("../../", title, body), error);
  }

  part = PartLine(
      {"pack", slug, outcome.Name, year, group, "ok", "", std::to_string(shown), packThumb});
  for (auto& line : pieceLines) {
    line[5] = year;
    part += PartLine(line);
  }
  // play is empty only when the viewer is switched off. One from an earlier build is removed here
  // because prune leaves that folder alone.
  if (play.empty()) fs::remove_all(out / base / "play", ec);
  prune();
  WriteSiteFile(out, partPath, part, error);
  // The stamp comes after everything it vouches for. A build cut short before this line leaves the
  // earlier stamp, which does not match the new content, and the pack is done again.
  WriteSiteFile(out, ".site/stamps/" + slug, stampText, error);
  return true;
}

// Goes by the part files, not by the folders under packs. The names are gathered before anything
// is deleted, and each part is removed last, so a removal that was interrupted is found again on
// the next run.
int RemoveOtherPacks(const fs::path& out, const std::vector<std::string>& relatives) {
  std::set<std::string> slugs;
  for (const std::string& r : relatives) slugs.insert(PackSlug(r));
  std::error_code ec;
  std::vector<std::string> gone;
  for (const auto& e : fs::directory_iterator(out / ".site/parts", ec)) {
    const std::string slug = e.path().stem().string();
    if (e.path().extension() == ".part" && !slugs.count(slug)) gone.push_back(slug);
  }
  for (const std::string& slug : gone) {
    fs::remove_all(out / "packs" / slug, ec);
    fs::remove(out / ".site/stamps" / slug, ec);
    fs::remove(out / ".site/parts" / (slug + ".part"), ec);
  }
  return static_cast<int>(gone.size());
}
