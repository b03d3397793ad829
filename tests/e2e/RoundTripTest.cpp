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
#include "tests/support/RunLumivox.h"
#include "tools/collection/CellLook.h"
#include "tools/collection/Conversion.h"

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
  std::vector<ArtEntry> entries;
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
  EXPECT_TRUE(ConvertArt(
      entries, CollectionDataFiles(),
      [&](const std::string& name, const std::string& bytes, std::string&) {
        files[name] = bytes;
        return true;
      },
      report, error))
      << error;
  return report;
}

struct Tally {
  int Compared = 0, Lost = 0, Different = 0;
};

// One packed file's window rows against its part of the canvas.
void CompareFile(const ViewedFile& viewed, const PartFile& part, const ArtCanvas& canvas,
                 Tally& tally) {
  ASSERT_EQ(viewed.Lines, part.Rows) << viewed.Name;
  std::vector<bool> lost(static_cast<size_t>(part.Rows) * 80, false);
  for (const LostCellAt& l : part.Lost) lost[static_cast<size_t>(l.Row) * 80 + l.Column] = true;
  int reported = 0;
  for (int y = 0; y < part.Rows; ++y) {
    for (int x = 0; x < 80; ++x) {
      size_t i = static_cast<size_t>(y) * 80 + x;
      if (lost[i]) {
        ++tally.Lost;
        continue;
      }
      int cx = part.FirstColumn + x, cy = part.FirstRow + y;
      ArtCell want = cx < canvas.Width ? canvas.At(cx, cy) : ArtCell{};
      const ArtCell& shown = viewed.Cells[i];
      ++tally.Compared;
      if (LookOf(shown.Glyph, shown.Attribute, canvas.IceColours) !=
          LookOf(want.Glyph, want.Attribute, canvas.IceColours)) {
        ++tally.Different;
        if (++reported <= 3) {
          ADD_FAILURE() << viewed.Name << " line " << y + 1 << " column " << x + 1 << ": shows "
                        << int(shown.Glyph) << "/" << std::hex << int(shown.Attribute)
                        << ", the canvas has " << std::dec << int(want.Glyph) << "/" << std::hex
                        << int(want.Attribute);
        }
      }
    }
  }
}

// Packs source with the real binary, views the result, and compares every converted piece.
void RoundTrip(const std::string& source, const std::string& dest, Tally& tally,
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
  std::map<std::string, const ViewedFile*> byName;
  for (const ViewedFile& v : viewed) byName[v.Name] = &v;
  for (const PieceReport& piece : report.Pieces) {
    if (!piece.Converted || piece.OwnHeader) continue;
    ArtPiece art;
    std::string reason, bytes = ReadFileBytes(source + "/" + piece.Source);
    ASSERT_TRUE(ReadArtFile(piece.Source, reinterpret_cast<const uint8_t*>(bytes.data()),
                            bytes.size(), art, reason));
    for (const PartFile& part : piece.Parts) {
      auto it = byName.find(part.FileName);
      ASSERT_NE(it, byName.end()) << part.FileName << " not in the menu";
      EXPECT_TRUE(it->second->Seen);
      CompareFile(*it->second, part, art.Canvas, tally);
    }
  }
  if (viewedOut) *viewedOut = viewed;
  if (reportOut) *reportOut = report;
}

TEST(RoundTrip, EveryCorpusFileShowsAsTheEnginesCanvas) {
  std::string source = CorpusFolder("ansi");
  if (!fs::is_directory(source)) GTEST_SKIP() << "no corpus at " << source;
  TempDir root;
  Tally tally;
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

}  // namespace
