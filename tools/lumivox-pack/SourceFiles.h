// The entries of a source: a folder walked into its subfolders (hidden names passed over, no
// link followed out of the folder, nothing that is not a regular file opened), or one file.
// Each entry reads its file when asked, so that one file at a time is in memory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/collection/Conversion.h"

constexpr uintmax_t kLargestSourceFile = 16u << 20;

struct SkippedSource {
  std::string Name;    // within the source
  std::string Reason;  // for the listing
};

// False with an error when the source cannot be read at all.
bool CollectSourceEntries(const std::filesystem::path& source, std::vector<PackEntry>& entries,
                          std::vector<SkippedSource>& skipped, std::string& error);
