// The description catalogue: every file of the directory whose first line carries the
// "@@DESCRIPT" header, in directory order.
#pragma once

#include <cstdint>

#include "platform/ShortString.h"

constexpr int kCatalogCapacity = 1000;

struct ArtCatalogRecord {
  int16_t Count = 0;
  ShortString Names[kCatalogCapacity + 1];               // 1-based
  ShortString* Descriptions[kCatalogCapacity + 1] = {};  // heap copies
};

extern ArtCatalogRecord ArtCatalog;

void ScanDescriptions();
bool ParseDescriptionHeader(const ShortString& line, ShortString& description);
// The markers: after the description's closing quote, a blank and a run of words that begin
// with "lumivox:", one blank between them, up to the line's end or the first other word. Each
// asks the viewer for something while the file is shown; the catalogue ignores the words after
// the quote, so older viewers show such a file as before, and words of the run that this
// viewer does not know are passed over.
constexpr const char* kIceMarker = "lumivox:ice-colours";     // bright backgrounds, no blinking
constexpr const char* kFullRowsMarker = "lumivox:full-rows";  // a line ending in ESC goes on
constexpr const char* kColumn80Marker = "lumivox:column-80";  // the wrap held at column 80
constexpr const char* kControlGlyphsMarker = "lumivox:control-glyphs";  // ESC [ n g
constexpr const char* kEightDotMarker = "lumivox:8-dot-cells";
constexpr const char* kOwnPaletteMarker = "lumivox:own-palette";  // in the file's data part
constexpr const char* kOwnFontMarker = "lumivox:own-font";        // in the file's data part

struct HeaderMarks {
  bool IceColours = false;
  bool FullRows = false;
  bool Column80 = false;
  bool ControlGlyphs = false;
  bool EightDots = false;
  bool OwnPalette = false;
  bool OwnFont = false;
};

HeaderMarks ReadHeaderMarks(const ShortString& line);
bool HasIceMarker(const ShortString& line);
