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
// The iCE marker: a header line whose description's closing quote is followed by a blank and
// the word "lumivox:ice-colours" (then the line's end or a blank) asks for bright backgrounds
// instead of blinking while the file is shown. The catalogue ignores the words after the
// quote, so older viewers show such a file as before.
constexpr const char* kIceMarker = "lumivox:ice-colours";
bool HasIceMarker(const ShortString& line);
