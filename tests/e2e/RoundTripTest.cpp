// The round trip that proves the packer: art packed by lumivox-pack, paged through in the
// headless viewer, and the window rows of the dumps put together again must equal the art
// engine's canvas of the original, cell for cell by how the cells look (blanks by their
// background, full blocks by their colour); only the cells the packer lists as lost (glyphs in
// column 80, glyphs the viewer cannot write, rows too long for a line) are set aside, and
// counted. For every file of the corpus, and end to end for the splits of a tall and a wide
// piece, the viewer's heap, and iCE colours.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "art/ArtReader.h"
#include "tests/support/CollectionView.h"
#include "tests/support/Corpus.h"
#include "tests/support/PackedPieces.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/RunLumivox.h"
#include "tools/collection/Conversion.h"
#include "tools/lumivox-demo/Collection.h"

namespace fs = std::filesystem;

namespace {

int RunPack(const std::string& source, const std::string& dest, std::string& output) {
  std::string command =
      std::string(LUMIVOX_BUILD_DIR) + "/lumivox-pack '" + source + "' '" + dest + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The conversion run in this process on the same files: what each piece became.
ConversionReport Expected(const std::string& source, std::map<std::string, std::string>& files) {
  std::vector<PackEntry> entries;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(source)) {
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    entries.push_back({n, [path = source + "/" + n](std::string& bytes, std::string&) {
                         bytes = ReadFileBytes(path);
                         return true;
                       }});
  }
  ConversionReport report;
  std::string error;
  EXPECT_TRUE(ConvertInProcess(entries, files, report, error)) << error;
  return report;
}

// Packs source with the real binary, views the result, and compares every converted piece.
void RoundTrip(const std::string& source, const std::string& dest, CellTally& tally,
               std::vector<ViewedFile>* viewedOut = nullptr,
               ConversionReport* reportOut = nullptr) {
  std::string output;
  ASSERT_EQ(RunPack(source, dest, output), 0) << output;
  std::map<std::string, std::string> files;
  ConversionReport report = Expected(source, files);
  for (const auto& [name, bytes] : files) {
    EXPECT_EQ(ReadFileBytes(dest + "/" + name), bytes) << name << " as the library makes it";
  }
  std::vector<ViewedFile> viewed;
  std::string error;
  ASSERT_TRUE(ViewCollection(dest, viewed, error)) << error;
  std::vector<std::string> failures;
  ComparePieces(
      report, viewed,
      [&](size_t, const PieceReport& piece, ArtCanvas& canvas, std::string& reason) {
        ArtPiece art;
        std::string bytes = ReadFileBytes(source + "/" + piece.Source);
        if (!ReadArtFile(piece.Source, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                         art, reason)) {
          return false;
        }
        canvas = std::move(art.Canvas);
        return true;
      },
      tally, failures);
  for (const std::string& f : failures) ADD_FAILURE() << f;
  if (viewedOut) *viewedOut = viewed;
  if (reportOut) *reportOut = report;
}

TEST(RoundTrip, EveryCorpusFileShowsAsTheEnginesCanvas) {
  std::string source = CorpusFolder("ansi");
  if (!fs::is_directory(source)) SKIP_WITHOUT(CorpusMissing("ansi"));
  TempDir root;
  CellTally tally;
  auto start = std::chrono::steady_clock::now();
  RoundTrip(source, root / "collection", tally);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  start)
                .count();
  EXPECT_EQ(tally.Different, 0);
  EXPECT_GT(tally.Compared, 100000);
  // The cells set aside are the listed ones, and few.
  EXPECT_LT(tally.Lost * 100, tally.Compared) << tally.Lost << " lost";
  std::printf("round trip: %d cells compared, %d listed as lost, %lld ms\n", tally.Compared,
              tally.Lost, static_cast<long long>(ms));
}

// A SAUCE record for ANSI art of a width, with the iCE flag when asked.
std::string Sauce(const std::string& title, int width, bool ice) {
  std::string r(128, '\0');
  r.replace(0, 7, "SAUCE00");
  std::string t = title;
  t.resize(35, ' ');
  r.replace(7, 35, t);
  r[94] = 1;  // character
  r[95] = 1;  // ANSI
  r[96] = static_cast<char>(width & 0xFF);
  r[97] = static_cast<char>(width >> 8);
  r[105] = ice ? 1 : 0;
  return "\x1a" + r;
}

// Rows of colourful cells: every cell a colour change, so that each line is long.
std::string ColourfulRows(int rows, int width) {
  std::string art;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) {
      int a = (x * 5 + y) % 8, b = (x * 3 + y + 1) % 8;
      art += "\x1b[" + std::to_string(30 + a) + ";" + std::to_string(40 + b) + "m" +
             static_cast<char>('a' + (x + y) % 26);
    }
    art += "\x1b[0m\r\n";
  }
  return art;
}

struct SplitCase {
  const char* What;
  std::string Bytes;
  size_t Parts;
  const char* Reason;
};

TEST(RoundTrip, TallWideAndHeavyPiecesAreSplitAndShowWhole) {
  std::string tall;
  for (int i = 1; i <= 5010; ++i) tall += "line " + std::to_string(i) + "\r\n";
  std::string wide;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 160; ++x) wide += static_cast<char>('A' + (x / 10 + y) % 26);
  }
  const SplitCase cases[] = {
      {"tall", tall, 2, "taller than 5000 lines"},
      {"heavy", ColourfulRows(700, 24), 0, "too large for the viewer's memory"},
      {"wide", "\x1b[1;32m" + wide + Sauce("Wide", 160, false), 2, "wider than 80 columns"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir root;
    fs::create_directory(root / "art");
    WriteFileBytes(root / "art/" + std::string(c.What) + ".ans", c.Bytes);
    CellTally tally;
    std::vector<ViewedFile> viewed;
    ConversionReport report;
    RoundTrip(root / "art", root / "collection", tally, &viewed, &report);
    EXPECT_EQ(tally.Different, 0);
    ASSERT_EQ(report.Pieces.size(), 1u);
    const PieceReport& piece = report.Pieces[0];
    EXPECT_EQ(piece.SplitReason, c.Reason);
    if (c.Parts) {
      EXPECT_EQ(piece.Parts.size(), c.Parts);
    } else {
      EXPECT_GE(piece.Parts.size(), 2u);
    }
    // Titled by part, every row in exactly one part, every part within the viewer's limits.
    int rows = 0;
    for (size_t i = 0; i < piece.Parts.size(); ++i) {
      const PartFile& part = piece.Parts[i];
      std::string suffix =
          " (" + std::to_string(i + 1) + "/" + std::to_string(piece.Parts.size()) + ")";
      EXPECT_EQ(part.Description.substr(part.Description.size() - suffix.size()), suffix);
      EXPECT_LE(part.Rows, kViewerLines);
      if (part.FirstColumn == 0) rows += part.Rows;
      // Each line a heap copy (a row of continuation lines is several), at most 5000 lines.
      uint32_t heap = HeapCost(kMenuDescription);
      int lines = 0;
      std::string bytes = ReadFileBytes(root / "collection/" + part.FileName);
      bytes = bytes.substr(0, bytes.find('\x1a'));
      size_t at = bytes.find("\r\n") + 2;
      while (at < bytes.size()) {
        size_t end = bytes.find("\r\n", at);
        heap += HeapCost(end - at);
        EXPECT_LE(end - at, kViewerLineBytes);
        ++lines;
        at = end + 2;
      }
      EXPECT_LE(heap, kViewerHeap) << part.FileName;
      EXPECT_LE(lines, kViewerLines) << part.FileName;
    }
    EXPECT_EQ(rows, piece.Height);
    if (std::string(c.What) == "heavy") {
      // Unsplit, its lines would not fit the heap: the viewer would have ended with 203.
      uint32_t whole = 0;
      for (const PartFile& part : piece.Parts) {
        std::string bytes = ReadFileBytes(root / "collection/" + part.FileName);
        whole += static_cast<uint32_t>(bytes.size());
      }
      EXPECT_GT(whole, kViewerHeap);
    }
  }
}

TEST(RoundTrip, IceColouredArtShowsBrightBackgroundsWhileItIsOpen) {
  TempDir root;
  fs::create_directory(root / "art");
  // Bright backgrounds by SAUCE's iCE flag, and by the sequence that switches iCE on.
  WriteFileBytes(root / "art/flag.ans",
                 "\x1b[0;5;44;33mbright blue\x1b[0m plain\r\n" + Sauce("Flagged", 80, true));
  WriteFileBytes(root / "art/plain.ans", "\x1b[5;31mblinking\x1b[0m\r\n");
  CellTally tally;
  std::vector<ViewedFile> viewed;
  ConversionReport report;
  RoundTrip(root / "art", root / "collection", tally, &viewed, &report);
  EXPECT_EQ(tally.Different, 0);
  ASSERT_EQ(viewed.size(), 2u);
  EXPECT_EQ(viewed[0].HeaderLine, "@@DESCRIPT \"Flagged\" lumivox:ice-colours");
  EXPECT_EQ(viewed[1].HeaderLine, "@@DESCRIPT \"plain\"");
  for (bool off : viewed[0].BlinkOff) EXPECT_TRUE(off);
  for (bool off : viewed[1].BlinkOff) EXPECT_FALSE(off) << "no marker: blinking as before";
  EXPECT_EQ(viewed[0].Cells[0].Attribute, 0x96) << "brown on bright blue";
  // Back in the menu, attribute bit 7 blinks again.
  std::vector<Dump> dumps = ReadDumps(root / "collection");
  ASSERT_FALSE(dumps.empty());
  EXPECT_NE(dumps.back().Header.find(" blink on"), std::string::npos) << dumps.back().Header;
  bool menuAfterIce = false;
  for (size_t i = 1; i < dumps.size(); ++i) {
    if (dumps[i - 1].Header.find(" blink off") != std::string::npos &&
        dumps[i].Header.find(" blink on") != std::string::npos) {
      menuAfterIce = true;
    }
  }
  EXPECT_TRUE(menuAfterIce);
}

// The demo collection is made the same way: every piece shows whole, no line is longer than
// the viewer keeps.
TEST(RoundTrip, TheDemoCollectionShowsEveryPieceWhole) {
  std::vector<DrawnArt> art;
  std::string error;
  ASSERT_TRUE(CollectArt(LUMIVOX_DEMO_ART_DIR, art, error)) << error;
  TempDir dir;
  for (const auto& e : fs::directory_iterator(std::string(LUMIVOX_BUILD_DIR) + "/demo")) {
    if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename().string());
  }
  std::vector<ViewedFile> viewed;
  ASSERT_TRUE(ViewCollection(dir.Path, viewed, error)) << error;
  std::map<std::string, const ViewedFile*> byName;
  for (const ViewedFile& v : viewed) byName[v.Name] = &v;
  CellTally tally;
  for (const DrawnArt& a : art) {
    SCOPED_TRACE(a.File.FileName);
    std::string source = ArtSourceBytes(a.File);
    std::vector<PackEntry> entries = {{a.File.FileName,
                                       [&](std::string& bytes, std::string&) {
                                         bytes = source;
                                         return true;
                                       },
                                       a.File.Description}};
    ConversionReport report;
    std::map<std::string, std::string> files;
    ASSERT_TRUE(ConvertInProcess(entries, files, report, error)) << error;
    ASSERT_EQ(report.Pieces[0].Parts.size(), 1u) << "no demo piece needs parts";
    const PartFile& part = report.Pieces[0].Parts[0];
    std::string written = ReadFileBytes(dir / part.FileName);
    EXPECT_EQ(written, files[part.FileName]);
    written = written.substr(0, written.find('\x1a'));  // the lines, before any data part
    for (size_t at = 0, end; at < written.size(); at = end + 2) {
      end = written.find("\r\n", at);
      EXPECT_LE(end - at, 255u);  // the viewer keeps at most 255 bytes of a line
    }
    EXPECT_EQ(report.Pieces[0].TooLongCells, 0);
    ArtPiece piece;
    std::string reason;
    ASSERT_TRUE(ReadArtFile(a.File.FileName, reinterpret_cast<const uint8_t*>(source.data()),
                            source.size(), piece, reason));
    ASSERT_TRUE(byName.count(part.FileName));
    std::vector<std::string> failures;
    ComparePart(*byName[part.FileName], part, piece.Canvas, tally, failures);
    for (const std::string& f : failures) ADD_FAILURE() << f;
  }
  EXPECT_EQ(tally.Different, 0);
  EXPECT_EQ(tally.Lost, 0) << "the demo's art leaves column 80 alone";
}

}  // namespace
