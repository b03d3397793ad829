// The join of the site's build: the index parts of every pack (OUT/.site/parts/) into the front
// page (packs by year and by group), the group and artist pages, the search page and its index
// (OUT/search.json), the style sheet and the script. Only what changed is written.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct JoinSummary {
  int Packs = 0, Pieces = 0;
  std::vector<std::string> Failed;  // "PACK: reason"
};

// False with the reason when the site's files cannot be written.
bool JoinSite(const std::filesystem::path& out, JoinSummary& summary, std::string& error);
