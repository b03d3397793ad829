// The listing pass of lumivox-pack: every entry of the source, what became of it and why (its
// title, its parts, its new name, what was cut or left out), the modules and pictures, and the
// summary. Made from the records of the other passes, so that it can be checked without a run.
#pragma once

#include <string>

#include "tools/collection/Conversion.h"
#include "tools/lumivox-pack/PackContents.h"
#include "tools/lumivox-pack/PackMedia.h"

// Entries left out for one kind of reason listed one a line; past these, one line says how many
// more were left out and why.
constexpr int kListedPerReason = 20;

struct ListingPlace {
  std::string DestShown;   // the destination as the terminal shows it
  bool NoPicture = false;  // --no-picture was given
};

// The listing for standard output, one line per entry and note (left-out entries up to
// kListedPerReason of a kind), then the summary.
std::string PackListing(const ConversionReport& report, const PackContents& pack,
                        const MediaChoice& media, const ListingPlace& place);
// The entries left out, for a pack that made no collection (nothing converted).
std::string LeftOutListing(const ConversionReport& report, const PackContents& pack);
// True when an entry could not be read at all (the run then ends with 1, the rest packed).
bool SomeEntryUnreadable(const ConversionReport& report);
