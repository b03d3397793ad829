// One file of a pack on its way from the source into the collection: a folder's file, an
// archive's member, a piece drawn by the demo. It keeps its name within the source and the way
// to its bytes from the moment it is found until the conversion has written it (or the media
// choice has taken it), so that nothing is copied into another record on the way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct PackEntry {
  std::string Name;  // the path within the source, folders separated by '/'
  // Reads the bytes from the source when asked (one file at a time in memory); false with a
  // reason (the entry is then left out and listed). Unused when the bytes are held.
  std::function<bool(std::string& bytes, std::string& error)> ReadSource = {};
  // The menu's description when the source gives one (else the SAUCE title, the file name
  // without its extension, the author).
  std::string Description = {};
  // The bytes, when they are in memory already (an archive's member, a module, a picture).
  std::shared_ptr<const std::vector<uint8_t>> Held = {};

  bool Read(std::string& bytes, std::string& error) const {
    if (Held) {
      bytes.assign(Held->begin(), Held->end());
      return true;
    }
    if (!ReadSource) {
      error = "cannot read: nothing to read it from";
      return false;
    }
    return ReadSource(bytes, error);
  }
};
