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
