// Holding a packed collection, as the headless viewer showed it, against the art engine's
// canvases of the pieces it was packed from: cell for cell by how the cells look (blanks by
// their background, full blocks by their colour), the cells the packer lists as lost set aside
// and counted. What differs comes back as messages, for the test to report.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "art/Canvas.h"
#include "tests/support/CollectionView.h"
#include "tools/collection/Conversion.h"

struct CellTally {
  int Compared = 0, Lost = 0, Different = 0;
  int Pieces = 0;  // pieces compared by ComparePieces
};

// The conversion run in this process on entries, as lumivox-pack runs it: what each piece
// became, and every file it wrote (name, bytes).
bool ConvertInProcess(const std::vector<PackEntry>& entries,
                      std::map<std::string, std::string>& files, ConversionReport& report,
                      std::string& error);

// One packed file's window rows against its part of the canvas. A wrong number of lines, or the
// first three differing cells of the file, are added to failures.
void ComparePart(const ViewedFile& viewed, const PartFile& part, const ArtCanvas& canvas,
                 CellTally& tally, std::vector<std::string>& failures);

// The canvas of the report's piece at index (false with the reason when it cannot be read).
using PieceCanvas = std::function<bool(size_t index, const PieceReport& piece, ArtCanvas& canvas,
                                       std::string& reason)>;

// Every converted piece of report (collection files copied as they were aside) against the
// canvas canvasOf gives: each of its parts must be in the menu, seen, and look as its part.
void ComparePieces(const ConversionReport& report, const std::vector<ViewedFile>& viewed,
                   const PieceCanvas& canvasOf, CellTally& tally,
                   std::vector<std::string>& failures);
