// Comparing the art engine with ansilove, a peer that renders art files to PNG: ansilove draws
// the file, the picture is cut into 8x16 cells, and each cell is held against the engine's cell
// drawn with ansilove's own glyphs and colours (taken from a picture ansilove draws of every
// glyph and every attribute). A cell differs when any of its dots differ, so glyphs that look
// alike (a blank, NUL, 0xFF) and colours a glyph does not show never count.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "art/Canvas.h"

struct AnsiloveGlyphs {
  uint8_t Rows[256][16] = {};  // ansilove's 8x16 font, leftmost dot in bit 7
  uint32_t Palette[16] = {};   // 0xRRGGBB
};

struct CellComparison {
  int Columns = 0;
  int EngineRows = 0, AnsiloveRows = 0;
  int Differing = 0;  // cells that look different (rows only one side has count when not blank)
  int FirstRow = -1;  // the first row with a differing cell
  std::vector<std::string> Examples;  // a few differing cells, described
};

// The ansilove program on PATH, or empty.
std::string FindAnsilove();
// Runs ansilove on input with options (e.g. "-t", "bin", "-i"), writing png. False with the
// reason when it fails.
bool RunAnsilove(const std::string& ansilove, const std::string& input,
                 const std::vector<std::string>& options, const std::string& png,
                 std::string& error);
// Learns ansilove's glyphs and palette by having it draw a calibration file in workDir.
bool LearnAnsiloveGlyphs(const std::string& ansilove, const std::string& workDir,
                         AnsiloveGlyphs& glyphs, std::string& error);
// The canvas drawn with ansilove's glyphs and colours, as a PNG (to look at both side by side).
bool WriteCanvasPicture(const ArtCanvas& canvas, const AnsiloveGlyphs& glyphs,
                        const std::string& png);
// Renders an art file with ansilove (at the canvas's width, iCE colours as the canvas has them)
// and compares it with the canvas.
bool CompareWithAnsilove(const std::string& ansilove, const AnsiloveGlyphs& glyphs,
                         const std::string& file, const ArtCanvas& canvas,
                         const std::string& workDir, CellComparison& result, std::string& error);

// For formats that bring their own fonts and palettes (XBin, ADF, TundraDraw, ...): ansilove's
// picture of a file, dot by dot.
struct DotComparison {
  int Columns = 0, Rows = 0;                // of ansilove's picture, in cells
  std::vector<std::pair<int, int>> Differ;  // cells within both whose dots differ (x, y)
};

// Renders file with ansilove (with options, e.g. "-c", "160", "-i"; the format from the file's
// name) and holds each dot against the colour the canvas's cell gives it, drawn with the
// canvas's own font (else ansilove's, 8x16) and palette (else the VGA's), within the rounding of
// 6-bit colours to 8; for free colours (TundraDraw's 24-bit ones) against the cell's palette
// entry by the entry nearest to ansilove's colour (the same entry where it kept them exactly).
// False with the reason when ansilove or its picture fails.
bool CompareDotsWithAnsilove(const std::string& ansilove, const AnsiloveGlyphs& glyphs,
                             const std::string& file, const ArtCanvas& canvas,
                             const std::vector<std::string>& options, bool freeColours,
                             const std::string& workDir, DotComparison& result, std::string& error);
