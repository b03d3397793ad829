// Comparing the art engine with ansilove, a peer that renders art files to PNG: ansilove draws
// the file, the picture is cut into 8x16 cells, and each cell is held against the engine's cell
// drawn with ansilove's own glyphs and colours (taken from a picture ansilove draws of every
// glyph and every attribute). A cell differs when any of its dots differ, so glyphs that look
// alike (a blank, NUL, 0xFF) and colours a glyph does not show never count.
#pragma once

#include <cstdint>
#include <string>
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
