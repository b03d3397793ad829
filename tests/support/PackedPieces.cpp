// Holding a packed collection as the viewer showed it against the engine's canvases.
#include "tests/support/PackedPieces.h"

#include <sstream>

#include "tools/collection/CellLook.h"

// Converts pieces in memory and holds the viewer's screens against their canvases.
// ConvertInProcess collects the written files in a map beside the report; ComparePieces finds each
// part of that report among the viewed files by name, gets the piece's canvas from its callback
// and passes both to ComparePart. Tally and failures are added to and not cleared, so several
// comparisons can share them.
bool ConvertInProcess(const std::vector<PackEntry>& entries,
                      std::map<std::string, std::string>& files, ConversionReport& report,
                      std::string& error) {
  return ConvertArt(
      entries, CollectionDataFiles(),
      [&](const std::string& name, const std::string& bytes, std::string&) {
        files[name] = bytes;
        return true;
      },
      report, error);
}

void ComparePart(const ViewedFile& viewed, const PartFile& part, const ArtCanvas& canvas,
                 CellTally& tally, std::vector<std::string>& failures) {
  // The loops below index viewed.Cells by the part's rows, so a differing count has to end the
  // comparison here.
  if (viewed.Lines != part.Rows) {
    failures.push_back(viewed.Name + ": the viewer shows " + std::to_string(viewed.Lines) +
                       " lines, the part has " + std::to_string(part.Rows));
    return;
  }
  // Blank glyphs by the piece's own font where it has one.
  const int glyphs = canvas.Font.empty() ? 0 : int(canvas.Font.size()) / canvas.FontHeight;
  // A font of 4096 bytes at height 16 has 256 glyphs; an empty font falls back to the VGA blanks.
  const BlankGlyphs blanks =
      glyphs ? BlankGlyphsOf(canvas.Font.data(), canvas.FontHeight, glyphs) : VgaBlankGlyphs();
  std::vector<bool> lost(static_cast<size_t>(part.Rows) * 80, false);
  // Cells are flat, 80 to a row: row 2, column 5 is index 165.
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
      // Columns right of a narrow canvas are expected to look like a default cell.
      ArtCell want = cx < canvas.Width ? canvas.At(cx, cy) : ArtCell{};
      const ArtCell& shown = viewed.Cells[i];
      ++tally.Compared;
      if (LookOf(shown.Glyph, shown.Attribute, canvas.IceColours, blanks) !=
          LookOf(want.Glyph, want.Attribute, canvas.IceColours, blanks)) {
        ++tally.Different;
        // Messages stop after three for a file, but tally.Different goes on counting.
        if (++reported <= 3) {
          std::ostringstream m;
          m << viewed.Name << " line " << y + 1 << " column " << x + 1 << ": shows "
            << int(shown.Glyph) << "/" << std::hex << int(shown.Attribute) << ", the canvas has "
            << std::dec << int(want.Glyph) << "/" << std::hex << int(want.Attribute);
          failures.push_back(m.str());
        }
      }
    }
  }
}

void ComparePieces(const ConversionReport& report, const std::vector<ViewedFile>& viewed,
                   const PieceCanvas& canvasOf, CellTally& tally,
                   std::vector<std::string>& failures) {
  std::map<std::string, const ViewedFile*> byName;
  // The map points into viewed, and of two entries with the same name the later one wins.
  for (const ViewedFile& v : viewed) byName[v.Name] = &v;
  for (size_t i = 0; i < report.Pieces.size(); ++i) {
    const PieceReport& piece = report.Pieces[i];
    if (!piece.Converted || piece.OwnHeader) continue;
    ArtCanvas canvas;
    std::string reason;
    if (!canvasOf(i, piece, canvas, reason)) {
      failures.push_back(piece.Source + ": the engine cannot read it: " + reason);
      continue;
    }
    ++tally.Pieces;
    for (const PartFile& part : piece.Parts) {
      auto it = byName.find(part.FileName);
      if (it == byName.end()) {
        failures.push_back(piece.Source + ": " + part.FileName + " not in the menu");
        continue;
      }
      // An unseen file is reported and still compared, so its cells can add failures of their own.
      if (!it->second->Seen) failures.push_back(piece.Source + ": " + part.FileName + " not seen");
      ComparePart(*it->second, part, canvas, tally, failures);
    }
  }
}
