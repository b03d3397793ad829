// Every piece of the corpus (its art files, and the art in its packs) packed as lumivox-pack
// packs it and paged through in the headless viewer: the window's PNG dumps put together again
// are lumivox-render's picture of the piece, dot for dot (either blink phase where cells blink),
// in the piece's own font, colours, cell width, every column and every row.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "tests/support/ArtScreens.h"
#include "tests/support/BlinkPhases.h"
#include "tests/support/CollectionView.h"
#include "tests/support/Corpus.h"
#include "tests/support/PackedPieces.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/RunLumivox.h"

namespace fs = std::filesystem;

namespace {

const std::string kRender = std::string(LUMIVOX_BUILD_DIR) + "/lumivox-render";

struct Source {
  std::string Folder, Name;  // a corpus folder and a file of it
};

void PrintTo(const Source& source, std::ostream* out) {
  *out << source.Folder << "/" << source.Name;
}

bool IsArchiveName(const std::string& name) {
  std::string ext = fs::path(name).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".zip" || ext == ".lzh" || ext == ".lha" || ext == ".arj" || ext == ".rar" ||
         ext == ".7z" || ext == ".tar" || ext == ".gz";
}

// The art files of the corpus's ansi and formats folders and the archives of its packs; one
// empty source when the corpus is absent.
std::vector<Source> CorpusSources() {
  std::vector<Source> sources;
  for (const char* folder : {"ansi", "formats", "packs"}) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(CorpusFolder(folder), ec)) {
      const std::string n = e.path().filename().string();
      if (n == "MANIFEST.tsv" || !e.is_regular_file()) continue;
      if (std::string(folder) == "packs" && !IsArchiveName(n)) continue;
      names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) sources.push_back({folder, n});
  }
  if (sources.empty()) sources.push_back({});
  return sources;
}

// The entries of a source as lumivox-pack takes them: the file, or the archive's members.
std::vector<PackEntry> EntriesOf(const std::string& path, bool archive) {
  std::vector<PackEntry> entries;
  auto entry = [&](const std::string& name, std::string bytes) {
    entries.push_back({name, [bytes](std::string& out, std::string&) {
                         out = bytes;
                         return true;
                       }});
  };
  if (!archive) {
    entry(fs::path(path).filename().string(), ReadFileBytes(path));
    return entries;
  }
  ArchiveContents contents;
  if (!ReadArchiveFile(path, ArchiveLimits{}, contents)) return entries;
  for (const ArchiveEntry& e : contents.Entries) {
    if (!e.Error.empty() || LooksLikeArchive(e.Bytes.data(), e.Bytes.size())) continue;
    entry(e.Path, std::string(e.Bytes.begin(), e.Bytes.end()));
  }
  return entries;
}

int RunRender(const std::string& dir, std::vector<std::string> args) {
  args.insert(args.begin(), kRender);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The bottom row of each page the viewer shows of a file of rows rows, paging down from the top.
std::vector<int> PageBottoms(int rows) {
  std::vector<int> bottoms = {rows >= 15 ? 16 : rows};
  while (bottoms.back() < rows) {
    const int b = bottoms.back();
    bottoms.push_back(b + 15 <= rows ? b + 15 : rows);
  }
  return bottoms;
}

struct PieceResult {
  int Cells = 0, Differing = 0;
  std::vector<std::string> Where;  // the first differing cells
};

class ViewerDots : public testing::TestWithParam<Source> {};

TEST_P(ViewerDots, EveryPackedPieceShowsAsTheRenderDrawsIt) {
  const Source& source = GetParam();
  if (source.Name.empty()) SKIP_WITHOUT(CorpusMissing("formats"));
  const std::string path = CorpusFolder(source.Folder) + "/" + source.Name;
  const std::vector<PackEntry> entries = EntriesOf(path, source.Folder == "packs");
  std::map<std::string, std::string> files;
  ConversionReport report;
  std::string error;
  ASSERT_TRUE(ConvertInProcess(entries, files, report, error)) << error;
  TempDir dir;
  const std::string collection = dir / "c";
  ASSERT_EQ(mkdir(collection.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "src").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "drawn").c_str(), 0755), 0);
  WriteDataFiles(collection);
  for (const auto& [name, bytes] : files) WriteFileBytes(collection + "/" + name, bytes);

  // The pieces drawn by lumivox-render, each in the cell width its files ask the viewer for.
  std::map<std::string, const PieceReport*> pieceOfPart;
  std::map<const PieceReport*, std::string> picture;
  std::vector<std::string> nine, eight;
  for (size_t i = 0; i < report.Pieces.size(); ++i) {
    const PieceReport& p = report.Pieces[i];
    if (!p.Converted || p.OwnHeader) continue;
    size_t entry = 0;
    while (entry < entries.size() && entries[entry].Name != p.Source) ++entry;
    ASSERT_LT(entry, entries.size()) << p.Source;
    std::string bytes, readError;
    ASSERT_TRUE(entries[entry].Read(bytes, readError));
    // Its own base name (the readers look at the extension), kept apart by its number.
    const std::string name = std::to_string(i) + "_" + fs::path(p.Source).filename().string();
    WriteFileBytes(dir / "src/" + name, bytes);
    (p.Marks.EightDots ? eight : nine).push_back("src/" + name);
    picture[&p] = dir / "drawn/" + name + ".png";
    for (const PartFile& part : p.Parts) pieceOfPart[part.FileName] = &p;
  }
  if (pieceOfPart.empty()) {
    // Not art (a picture, a module): left out, nothing to page through.
    for (const PieceReport& p : report.Pieces) EXPECT_FALSE(p.Converted && !p.OwnHeader);
    return;
  }
  for (auto [width, list] : {std::pair{"9", &nine}, std::pair{"8", &eight}}) {
    if (list->empty()) continue;
    // Art the readers take for text may be long (a picture's bytes): no limit but the test's.
    // Fonts of other heights drawn in the 16-row form the viewer is given.
    std::vector<std::string> args = {"--animate", "--font-rows", "16",   "--max-size",
                                     "1000000",   "-d",          "drawn"};
    args.insert(args.end(), {"--font-width", width});
    args.insert(args.end(), list->begin(), list->end());
    ASSERT_EQ(RunRender(dir.Path, args), 0);
  }

  // Every described file of the collection opened in the menu's order and paged to its end.
  struct Shown {
    std::string Name;
    int Rows = 0;
    std::vector<int> Bottoms;
  };
  std::vector<Shown> shown;
  std::string keys;
  for (const std::string& name : DescribedFiles(collection)) {
    Shown s;
    s.Name = name;
    std::string header;
    s.Rows = CountRows(ReadFileBytes(collection + "/" + name), header);
    s.Bottoms = PageBottoms(s.Rows);
    keys += "Enter," +
            (s.Bottoms.size() > 1 ? Repeat("PgDn", int(s.Bottoms.size()) - 1) + "," : "") +
            "Esc,Down,";
    shown.push_back(s);
  }
  RunResult run = RunLumivox(collection, {"/silent"},
                             {{"LUMIVOX_KEYS", keys + "Esc"}, {"LUMIVOX_DUMP_PNG", "1"}});
  ASSERT_EQ(run.ExitCode, 0) << run.Stdout << run.Stderr;
  std::vector<std::string> pages;  // the PNG of each viewer screen waiting for a key
  for (const Dump& d : ReadDumps(collection)) {
    if (d.Kind == "key" && IsViewer(d)) pages.push_back(collection + "/dumps/" + d.Base + ".png");
  }

  std::map<const PieceReport*, PieceResult> results;
  std::map<const PieceReport*, std::pair<PngPicture, PngPicture>> drawn;
  size_t page = 0;
  for (const Shown& s : shown) {
    const auto it = pieceOfPart.find(s.Name);
    if (it == pieceOfPart.end()) {  // a collection file copied as it was
      page += s.Bottoms.size();
      continue;
    }
    const PieceReport* piece = it->second;
    const PartFile* part = nullptr;
    for (const PartFile& f : piece->Parts) part = f.FileName == s.Name ? &f : part;
    EXPECT_EQ(s.Rows, part->Rows) << s.Name << ": every row of the part is a row of the viewer";
    auto [at, fresh] = drawn.try_emplace(piece);
    if (fresh) {
      ASSERT_TRUE(ReadBlinkPhases(picture[piece], at->second.first, at->second.second))
          << picture[piece];
    }
    const PngPicture &on = at->second.first, &off = at->second.second;
    PieceResult& result = results[piece];
    for (int bottom : s.Bottoms) {
      ASSERT_LT(page, pages.size()) << "fewer viewer screens than pages, at " << s.Name;
      PngPicture screen;
      ASSERT_TRUE(ReadPngFile(pages[page++], screen));
      const int dots = screen.Width / 80;
      const int first = std::max(1, bottom - 15);
      for (int row = 0; row < std::min(16, s.Rows - first + 1); ++row) {
        const int pieceRow = part->FirstRow + first - 1 + row;
        for (int column = 0; column < 80; ++column) {
          const int pieceColumn = part->FirstColumn + column;
          const int px0 = pieceColumn * dots, py0 = pieceRow * 16;
          if (px0 + dots > on.Width || py0 + 16 > on.Height) continue;  // right of the piece
          bool sameOn = true, sameOff = true;
          for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < dots; ++x) {
              const uint32_t dot = screen.At(column * dots + x, (8 + row) * 16 + y);
              sameOn = sameOn && dot == on.At(px0 + x, py0 + y);
              sameOff = sameOff && dot == off.At(px0 + x, py0 + y);
            }
          }
          ++result.Cells;
          if (sameOn || sameOff) continue;
          ++result.Differing;
          if (result.Where.size() < 3) {
            result.Where.push_back("column " + std::to_string(pieceColumn + 1) + " row " +
                                   std::to_string(pieceRow + 1));
          }
        }
      }
    }
  }
  EXPECT_EQ(page, pages.size()) << "more viewer screens than pages";
  int exact = 0;
  for (const auto& [piece, result] : results) {
    exact += result.Differing == 0;
    EXPECT_EQ(result.Differing, 0)
        << piece->Source << " (" << MarksSaid(piece->Marks) << "): " << result.Differing << " of "
        << result.Cells << " cells differ, first at " << [&] {
             std::string w;
             for (const std::string& s : result.Where) w += (w.empty() ? "" : ", ") + s;
             return w;
           }();
  }
  RecordProperty("pieces", static_cast<int>(results.size()));
  RecordProperty("exact", exact);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ViewerDots, testing::ValuesIn(CorpusSources()),
                         [](const testing::TestParamInfo<Source>& param) {
                           std::string name = param.param.Name.empty()
                                                  ? "absent"
                                                  : param.param.Folder + "_" + param.param.Name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
