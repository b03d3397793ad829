// The build pass of lumivox-pack: the art converted into a staging folder beside DEST, the data
// files added (the pack's own music and opening picture, else the demo collection's), and the
// whole moved into place when it is complete and clashes with nothing in DEST. Any failure
// leaves nothing behind.
#pragma once

#include "tools/collection/Conversion.h"
#include "tools/lumivox-pack/PackContents.h"
#include "tools/lumivox-pack/PackMedia.h"
#include "tools/lumivox-pack/PackOptions.h"

// False, with the reason on standard error, when nothing was written.
bool BuildCollection(const PackOptions& options, const PackPlaces& places, const PackContents& pack,
                     const MediaChoice& media, ConversionReport& report);
