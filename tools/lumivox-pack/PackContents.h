// The files of a source seen as a pack (the collect pass): a folder's files (walked into its
// subfolders), one file, or an archive's entries (with the archives inside it opened), and the
// archives found in a folder opened the same way. Art goes to the conversion; the modules and
// pictures are kept in memory for the choice of the collection's music and opening picture; every
// entry refused (by the archive reader: a wrong CRC, an unsafe name, a password, a size over the
// limits) is kept with its reason for the listing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/collection/Conversion.h"
#include "tools/lumivox-pack/SourceFiles.h"

struct PackContents {
  // Named within the source ("sub/PACK.ZIP/MUSIC.S3M" inside an archive).
  std::vector<PackEntry> Art;
  std::vector<PackEntry> Media;        // modules, pictures and the files named by wanted (held)
  std::vector<SkippedSource> Skipped;  // refused entries and unreadable archives
  std::vector<SkippedSource> Notes;    // what was changed to read an entry
  int Archives = 0;                    // archives opened
};

// True when the file is a module's or a picture's (a binary file under such an extension), or
// named by one of wanted.
bool IsMediaFile(const std::string& name, const uint8_t* data, size_t size,
                 const std::vector<std::string>& wanted);

// False with an error when the source cannot be read at all (a missing folder, a file that
// looks like an archive and holds none).
bool CollectPack(const std::filesystem::path& source, const std::vector<std::string>& wanted,
                 PackContents& pack, std::string& error);
