// A file of a pack as the choices of its music and picture see it: its name and its bytes,
// held by the caller (read from a folder or an archive).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct PackFile {
  std::string Name;  // as the pack names it, a path perhaps
  const uint8_t* Data = nullptr;
  size_t Size = 0;
};

// The name's last part (after the last / or \\) and its extension in lower case ("" if none).
std::string PackFileLastPart(const std::string& name);
std::string PackFileExtension(const std::string& name);
// The name is wanted: equal to it, or its last part equal to it, letter case aside.
bool PackFileNamed(const std::string& name, const std::string& wanted);
