// The tests' PCX files: pictures for the program's collections, and writing any picture of the
// shared encoder to a file.
#pragma once

#include <string>

#include "picturefile/PcxEncoder.h"

void WritePcxFile(const std::string& path, const PcxPicture& picture);

// Pictures for the program's collections: a 320x200 256-colour picture of coloured bands with
// its own colours, and a 640x480 16-colour one of coloured boxes (header colours).
PcxPicture BandsPicture256();
PcxPicture BoxesPicture16();
// Writes both as the opening (Vok.vkp) and closing (Vok2.vkp) pictures of a collection.
void WriteCollectionPictures(const std::string& dir);
