// A piece of art as one picture of its whole canvas, drawn by the window's own text drawing: the
// piece's font and colours (or the VGA's), 9- or 8-dot cells, whole-multiple enlargement, the
// window's 4:3 scaling, and blinking cells as a two-frame animation at the VGA's blink rate.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "art/Canvas.h"
#include "platform/pc/TextCells.h"

struct PictureOptions {
  int Scale = 1;             // whole multiples, each dot a square of Scale x Scale
  bool Aspect = false;       // 4:3 as the window shows the screen: 640x480 for 80x25 cells
  int DotsPerCell = 0;       // 8 or 9; 0: as the piece asks (9 when it does not say)
  bool Animate = false;      // blinking cells as an APNG; else the phase they show in
  int64_t MaxDots = 100000;  // larger pictures (either way) are refused
  bool Optimize = false;     // the smallest file, at many times the time (PngCompression)
};

// The blink's phases last 16 VGA frames at 70.086 Hz: 16 / 70.086 s = 8000 / 35043 s.
constexpr uint16_t kBlinkDelayNumerator = 8000, kBlinkDelayDenominator = 35043;

// The VGA's own font and the colours of its text modes, read once before any drawing.
void LoadVgaLook();
// The look of a canvas: its own font and palette where it brings them, else the VGA's; false
// with a reason when the canvas's font or palette is malformed.
bool CanvasLook(const ArtCanvas& canvas, int dotsPerCell, TextLook& look, std::string& error);

// The dots a cell is wide in the picture: the options', else the piece's, else the VGA's 9.
int PictureDotsPerCell(const ArtCanvas& canvas, const PictureOptions& options);
// The picture's size in dots for the options.
void PictureSize(const ArtCanvas& canvas, const PictureOptions& options, int64_t& width,
                 int64_t& height);

// Writes the canvas as a PNG (an APNG when animated and something blinks) to file; false with a
// reason when the picture is refused or cannot be written.
bool WriteArtPicture(const ArtCanvas& canvas, const PictureOptions& options, std::FILE* file,
                     std::string& error);

// A whole rectangle of cells drawn in 0x00RRGGBB at one dot a dot (the first screen of a
// contact sheet's thumbnail): columns x rows cells from (0, 0), blank cells outside the canvas.
void DrawCanvasCells(const ArtCanvas& canvas, const TextLook& look, int columns, int rows,
                     std::vector<uint32_t>& dots);
