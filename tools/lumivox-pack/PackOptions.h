// The first two passes of lumivox-pack: its command line read into options, and the places
// they name checked (the source there, the demo collection found, the destination a folder that
// can be written and that lies outside the source) before anything is read or written.
#pragma once

#include <filesystem>
#include <string>

struct PackOptions {
  std::filesystem::path Source, Dest;
  std::filesystem::path Demo;  // the demo collection (its pictures, music and drivers)
  std::string WantedMusic, WantedPicture;
  bool NoPicture = false;
};

struct PackPlaces {
  std::string SourceShown, DestShown;  // escaped for the terminal
  bool DestExists = false;
};

// -1 when the options are read and the pack goes on; else the exit code (the usage shown).
int ReadOptions(int argc, char** argv, PackOptions& options);
// False, with the reason on standard error, when the places cannot serve; the demo collection
// is found here when no --demo named it.
bool CheckPlaces(PackOptions& options, PackPlaces& places);
