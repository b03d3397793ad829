// Writing the demo collection.
#include "tools/lumivox-demo/Collection.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/collection/Conversion.h"
#include "tools/lumivox-demo/ArtPieces.h"
#include "tools/lumivox-demo/DriverFiles.h"
#include "tools/lumivox-demo/MarkedPieces.h"
#include "tools/lumivox-demo/Pictures.h"
#include "tools/lumivox-demo/Tune.h"

namespace fs = std::filesystem;

namespace {

// Gathers the demo art and writes the whole collection folder. CollectArt puts the program-drawn
// pieces first and the parsed markup files after them; WriteDemoCollection sends them all through
// ConvertArt, then adds the two pictures, the tune and the driver files. Each step reports failure
// by returning false with a message in error, and the first failure ends the run; nothing here
// removes files already written.
bool WriteBytes(const fs::path& path, const std::string& bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check so that a failure to flush the last buffered bytes is seen too; a
  // failed open is also caught there.
  out.close();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

bool CollectArt(const std::string& artDir, std::vector<DrawnArt>& pieces, std::string& error) {
  pieces = {MakeLogoPiece(),       MakeColourChart(),   MakeScroller(),     MakePositionedPiece(),
            MakeWideColourPiece(), MakeColumn80Piece(), MakeOwnFontPiece(), MakeOwnPalettePiece()};
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(artDir, ec)) {
    if (e.path().extension() == ".art") files.push_back(e.path());
  }
  // A folder that can't be opened sets ec and gives an empty loop, so the test can wait until
  // here.
  if (ec) {
    error = "cannot read the art folder " + artDir + ": " + ec.message();
    return false;
  }
  // Directory order is unspecified; sorting by path keeps the order of the pieces the same on each
  // run.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    DrawnArt piece;
    if (!ParseArtMarkup(text.str(), piece, error)) {
      error = f.string() + ": " + error;
      return false;
    }
    pieces.push_back(std::move(piece));
  }
  return true;
}

bool WriteDemoCollection(const std::string& dir, const std::string& artDir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot make " + dir + ": " + ec.message();
    return false;
  }
  std::vector<DrawnArt> art;
  if (!CollectArt(artDir, art, error)) return false;
  // Every piece as a packed collection's art: its drawing (the ANSI body and SAUCE record)
  // through the art engine and the reflow, so that each line fits the viewer and every piece
  // shows whole.
  std::vector<PackEntry> entries;
  // The entries' functions hold references into art, so art must not grow or go away before
  // ConvertArt has run.
  for (const DrawnArt& a : art) {
    entries.push_back({a.File.FileName,
                       [&a](std::string& bytes, std::string&) {
                         bytes = ArtSourceBytes(a.File);
                         return true;
                       },
                       a.File.Description});
  }
  ConversionReport report;
  auto write = [&](const std::string& name, const std::string& bytes, std::string& err) {
    return WriteBytes(fs::path(dir) / name, bytes, err);
  };
  if (!ConvertArt(entries, CollectionDataFiles(), write, report, error)) return false;
  for (const PieceReport& p : report.Pieces) {
    // A true result from ConvertArt isn't enough: one piece marked as not converted fails the
    // whole collection, with its name and reason.
    if (!p.Converted) {
      error = p.Source + ": " + p.LeftOut;
      return false;
    }
  }
  Picture opening = DrawOpeningPicture(), closing = DrawClosingPicture();
  return WriteBytes(fs::path(dir) / "Vok.vkp",
                    MakePcx256(opening.Width, opening.Height, opening.Pixels, opening.Palette),
                    error) &&
         WriteBytes(fs::path(dir) / "Vok2.vkp",
                    MakePcx16(closing.Width, closing.Height, closing.Pixels, closing.Palette),
                    error) &&
         WriteBytes(fs::path(dir) / "Vok.VKM", WriteMod(ComposeTune()), error) &&
         WriteDriverFiles(dir, error);
}
