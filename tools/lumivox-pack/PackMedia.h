// The media pass of lumivox-pack: of the pack's modules and pictures (or the files named by
// --music and --picture), the collection's music and its opening picture; the others are passed
// over with the reason, for the listing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lumivox-pack/PackContents.h"
#include "tools/lumivox-pack/PackOptions.h"

struct ChosenMedia {
  std::string Source;  // where it came from, for the listing; empty: the demo collection's
  std::vector<uint8_t> Bytes;
  bool InPack = false;  // one of the pack's media files (else a file named on the command line)
};

struct MediaChoice {
  ChosenMedia Music, Picture;        // Picture.Bytes: the converted opening picture
  std::vector<std::string> Refused;  // "NAME: reason" for each module or picture refused
};

// False, with the reason on standard error, when a module or picture asked for cannot serve.
bool ChooseMedia(const PackContents& pack, const PackOptions& options, MediaChoice& choice);
