// The map of the site's build: one pack (an archive or a folder of art) into its pages below
// OUT/packs/SLUG/ (the pack page, a page per piece with its pictures and text, the original
// files, the pack's own viewer) and its part of the site's indexes, OUT/.site/parts/SLUG.part,
// which the join reads. A pack whose content and name are as at the last build is left alone.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct SiteOptions {
  bool Play = true;      // publish each pack in its own viewer (lumivox-pack, lumivox-web)
  std::string PackTool;  // lumivox-pack
  std::string WebTool;   // lumivox-web
};

struct PackOutcome {
  std::string Slug, Name;
  bool Failed = false;
  std::string Reason;  // why the pack failed
  int Pieces = 0;
  bool Unchanged = false;  // as at the last build: nothing written
};

// What names a build's outputs beyond their content: a new one rebuilds every pack.
constexpr const char* kSiteFormat = "lumivox-site 1";
// Thumbnails a pack page shows before the next page; text rows and picture rows a piece shows.
constexpr int kThumbnailsPerPage = 500;
constexpr int kRowsShown = 4000;

// The pack's URL part: its name made URL-safe, then a hash of the name as given, so that names
// alike once made URL-safe stay apart, whichever machine maps which pack.
std::string PackSlug(const std::string& relative);
// The packs in source, as paths relative to it, sorted: every archive, and every folder holding
// a file that is no archive (taken whole); folders of only archives and folders walked on.
std::vector<std::string> FindPacks(const std::filesystem::path& source);
// Maps the pack at path, named relative (its year and group from its folders), into out; false
// when it failed (outcome says why; its page says so too).
bool MapPack(const std::filesystem::path& path, const std::string& relative,
             const std::filesystem::path& out, const SiteOptions& options, PackOutcome& outcome);
// Removes from out every pack not among relatives (gone from the source since the last build):
// its pages and its part of the indexes. The number removed.
int RemoveOtherPacks(const std::filesystem::path& out, const std::vector<std::string>& relatives);
