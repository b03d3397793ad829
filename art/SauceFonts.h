// The fonts SAUCE's font names name (IBM VGA, VGA50, VGA25G, EGA and EGA43, each in any DOS code
// page of SAUCE's list; the Amiga's fonts), made from Debian's console fonts, read at run time
// from /usr/share/consolefonts (console-setup-linux, console-data; LUMIVOX_CONSOLEFONTS names
// another folder).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "art/Canvas.h"

// A font as a piece is drawn in: Count glyphs (256, or an XBin's 512, whose second 256 the
// cells of foreground bit 3 show) of Height rows, one byte a row, leftmost dot in bit 7.
struct PieceFont {
  std::vector<uint8_t> Rows;
  int Height = 16;
  int Count = 256;
};

// What a SAUCE font name asks for.
enum class SauceFontKind {
  VgaOwn,   // the VGA's own 8x16 in code page 437 ("IBM VGA", "IBM VGA 437", or no name)
  Made,     // made from the console fonts
  Unknown,  // a name SAUCE's list does not hold, or a code page not known
};

// The font for a SAUCE font name: Made with the font and a note for the listing ("IBM EGA 850:
// 8x14, code page 850"); VgaOwn; or Unknown with a note. When the console fonts are missing,
// Unknown with a note that says which package gives them.
SauceFontKind MakeSauceFont(const std::string& name, PieceFont& font, std::string& note);

// The font a canvas is drawn in, for whatever shows it (the collection's own-font marker):
// false when it is the VGA's own 8x16.
bool CanvasFont(const ArtCanvas& canvas, PieceFont& font);
