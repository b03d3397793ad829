// The site's indexes from the packs' parts (SiteJoin.h).
#include "tools/lumivox-site/SiteJoin.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "tools/lumivox-site/SiteFiles.h"
#include "tools/lumivox-site/SitePage.h"
#include "tools/lumivox-site/SiteText.h"

namespace fs = std::filesystem;

namespace {

// One .part file read back. Field 0 of a line is its kind, pack or piece, so the columns named
// here count from 1: a pack's status is field 5, a piece's thumbnail field 7.
struct PackPart {
  std::vector<std::string> Pack;  // pack SLUG NAME YEAR GROUP STATUS REASON PIECES THUMB
  std::vector<std::vector<std::string>>
      Pieces;  // piece URL TITLE AUTHOR GROUP YEAR WORDS THUMB PACK
};

// A line with fewer fields than expected reads as empty strings instead of past its end, so
// callers test for empty and never for length.
std::string Field(const std::vector<std::string>& f, size_t i) {
  return i < f.size() ? f[i] : "";
}

// root is the way from the page back to the site's top: "" on the front page, "../" on a group's
// page one folder down. Only the last part of the name is shown, so "1996/pack01" appears as
// "pack01". A failed pack shows its reason in place of the piece count.
std::string PackCard(const PackPart& p, const std::string& root) {
  const auto& f = p.Pack;
  std::string thumb = Field(f, 8);
  std::string name = Field(f, 2);
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  std::string card = "<li><a href=\"" + root + "packs/" + Field(f, 1) + "/index.html\">";
  if (!thumb.empty())
    card +=
        "<img src=\"" + root + thumb + "\" loading=\"lazy\" alt=\"\" width=\"180\" height=\"100\">";
  card += "<span class=\"name\">" + Html(name) + "</span></a> <span class=\"count\">";
  if (Field(f, 5) == "failed")
    card += "<span class=\"failed\">failed: " + Html(Field(f, 6)) + "</span>";
  else
    card += Field(f, 7) + (Field(f, 7) == "1" ? " piece" : " pieces");
  return card + "</span></li>\n";
}

// The hash is taken of the whole name, so that names which UrlPart turns into the same text still
// get different files. The result depends on the name alone, which is why links and file names
// built in separate loops agree.
std::string NameSlug(const std::string& name) {
  return UrlPart(name) + "-" + Hex(Hash64(name), 6);
}

}  // namespace

// Reads every part into memory, groups packs and pieces in ordered maps, then writes the pages
// from them. A failed pack does not make it return false; that is left to summary.Failed, and
// false means a page could not be written. summary is added to, not reset, so the caller passes a
// fresh one.
bool JoinSite(const fs::path& out, JoinSummary& summary, std::string& error) {
  std::vector<fs::path> files;
  std::error_code ec;
  // With ec given, a missing parts folder yields an empty walk, and the site is written with no
  // packs.
  for (const auto& e : fs::directory_iterator(out / ".site/parts", ec)) {
    if (e.path().extension() == ".part") files.push_back(e.path());
  }
  // Directory order is unspecified. Sorting keeps the output the same from run to run, so that
  // WriteSiteFile finds unchanged pages unchanged.
  std::sort(files.begin(), files.end());
  std::vector<PackPart> parts;
  for (const fs::path& f : files) {
    std::string text;
    if (!ReadWholeSiteFile(f, text)) continue;
    PackPart part;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      auto fields = ReadPartLine(line);
      if (fields[0] == "pack")
        part.Pack = fields;
      else if (fields[0] == "piece")
        part.Pieces.push_back(fields);
    }
    // A part without its pack line is dropped whole, pieces included, since nothing would name the
    // pack they belong to.
    if (part.Pack.empty()) continue;
    parts.push_back(std::move(part));
  }

  // Packs by year and by group; pieces by artist and group.
  std::map<std::string, std::vector<const PackPart*>> byYear, byGroup;
  // These maps, like the two above, hold pointers into parts, so parts must not grow or move from
  // here on.
  std::map<std::string, std::vector<const std::vector<std::string>*>> artists, groupPieces;
  for (const PackPart& p : parts) {
    summary.Packs++;
    summary.Pieces += static_cast<int>(p.Pieces.size());
    if (Field(p.Pack, 5) == "failed")
      summary.Failed.push_back(Field(p.Pack, 2) + ": " + Field(p.Pack, 6));
    // A missing year or group gets a key of its own, so every pack appears in both listings.
    // Pieces without an artist or group are simply left out of those maps.
    byYear[Field(p.Pack, 3).empty() ? "Year unknown" : Field(p.Pack, 3)].push_back(&p);
    byGroup[Field(p.Pack, 4).empty() ? "Group unknown" : Field(p.Pack, 4)].push_back(&p);
    for (const auto& piece : p.Pieces) {
      if (!Field(piece, 3).empty()) artists[Field(piece, 3)].push_back(&piece);
      if (!Field(piece, 4).empty()) groupPieces[Field(piece, 4)].push_back(&piece);
    }
  }
  std::string front = "<h1>Art archive</h1>\n<p class=\"count\">" + std::to_string(summary.Packs) +
                      " packs, " + std::to_string(summary.Pieces) + " pieces, " +
                      std::to_string(artists.size()) +
                      " artists. <a href=\"search.html\">Search</a> titles, artists, groups, years "
                      "and the words in the art.</p>\n";
  if (!summary.Failed.empty()) {
    front += "<h2>Packs that could not be shown</h2>\n<ul>\n";
    for (const std::string& f : summary.Failed)
      front += "<li class=\"failed\">" + Html(f) + "</li>\n";
    front += "</ul>\n";
  }
  front += "<h2>By year</h2>\n";
  // Walked backwards to put the latest year first. Keys compare as text and "Y" sorts after the
  // digits, so "Year unknown" comes ahead of the numbered years.
  for (auto it = byYear.rbegin(); it != byYear.rend(); ++it) {
    front += "<h3>" + Html(it->first) + " <span class=\"count\">(" +
             std::to_string(it->second.size()) + " packs)</span></h3>\n<ul class=\"grid\">\n";
    for (const PackPart* p : it->second) front += PackCard(*p, "");
    front += "</ul>\n";
  }
  front += "<h2>By group</h2>\n<ul>\n";
  for (const auto& [group, packs] : byGroup) {
    front += "<li><a href=\"groups/" + NameSlug(group) + ".html\">" + Html(group) +
             "</a> <span class=\"count\">(" + std::to_string(packs.size()) +
             " packs)</span></li>\n";
  }
  front += "</ul>\n";
  // ok gathers the result of every write. Later calls put the write before "&& ok", so that one
  // failure does not skip the remaining pages; error then holds the reason of the last write that
  // failed.
  bool ok = WriteSiteFile(out, "index.html", SitePage("", "Art archive", front), error);

  std::string groupsIndex = "<h1>Groups</h1>\n<ul>\n";
  for (const auto& [group, packs] : byGroup) {
    const std::string s = NameSlug(group);
    groupsIndex += "<li><a href=\"" + s + ".html\">" + Html(group) +
                   "</a> <span class=\"count\">(" + std::to_string(packs.size()) +
                   " packs)</span></li>\n";
    std::string body = "<h1>" + Html(group) + "</h1>\n<h2>Packs</h2>\n<ul class=\"grid\">\n";
    for (const PackPart* p : packs) body += PackCard(*p, "../");
    body += "</ul>\n";
    // Pieces are matched by their own group field, which may differ from their pack's, so a
    // group's page can list pieces from other packs. A group that only pieces name has no page, as
    // the pages follow byGroup.
    auto pieces = groupPieces.find(group);
    if (pieces != groupPieces.end()) {
      body += "<h2>Pieces signed by the group</h2>\n<ul>\n";
      for (const auto* piece : pieces->second) {
        body +=
            "<li><a href=\"../" + Field(*piece, 1) + "\">" + Html(Field(*piece, 2)) + "</a></li>\n";
      }
      body += "</ul>\n";
    }
    ok = WriteSiteFile(out, "groups/" + s + ".html", SitePage("../", group, body), error) && ok;
  }
  ok = WriteSiteFile(out, "groups/index.html", SitePage("../", "Groups", groupsIndex + "</ul>\n"),
                     error) &&
       ok;

  std::string artistsIndex = "<h1>Artists</h1>\n<ul>\n";
  // An artist is the exact text of the author field: two spellings make two entries and two pages.
  // Piece addresses are stored from the site's top, hence the "../" before each.
  for (const auto& [artist, pieces] : artists) {
    const std::string s = NameSlug(artist);
    artistsIndex += "<li><a href=\"" + s + ".html\">" + Html(artist) +
                    "</a> <span class=\"count\">(" + std::to_string(pieces.size()) +
                    " pieces)</span></li>\n";
    std::string body = "<h1>" + Html(artist) + "</h1>\n<ul class=\"grid\">\n";
    for (const auto* piece : pieces) {
      body += "<li><a href=\"../" + Field(*piece, 1) + "\">";
      if (!Field(*piece, 7).empty())
        body += "<img src=\"../" + Field(*piece, 7) +
                "\" loading=\"lazy\" alt=\"\" width=\"180\" height=\"100\">";
      body += "<span class=\"name\">" + Html(Field(*piece, 2)) + "</span></a></li>\n";
    }
    ok = WriteSiteFile(out, "artists/" + s + ".html", SitePage("../", artist, body + "</ul>\n"),
                       error) &&
         ok;
  }
  ok = WriteSiteFile(out, "artists/index.html",
                     SitePage("../", "Artists", artistsIndex + "</ul>\n"), error) &&
       ok;

  std::string index = "{\"pieces\":[";
  // One flag for all packs, not one a pack, so that the comma falls between pieces across pack
  // borders and none trails the last, which JSON would not allow.
  bool first = true;
  for (const PackPart& p : parts) {
    for (const auto& piece : p.Pieces) {
      // Keys are one letter because they repeat for every piece of the site: address, title,
      // author, group, year, pack and words, in that order.
      index += std::string(first ? "\n" : ",\n") + "{\"u\":" + JsonString(Field(piece, 1)) +
               ",\"t\":" + JsonString(Field(piece, 2)) + ",\"a\":" + JsonString(Field(piece, 3)) +
               ",\"g\":" + JsonString(Field(piece, 4)) + ",\"y\":" + JsonString(Field(piece, 5)) +
               ",\"p\":" + JsonString(Field(piece, 8)) + ",\"w\":" + JsonString(Field(piece, 6)) +
               "}";
      first = false;
    }
  }
  index += "\n]}\n";
  ok = WriteSiteFile(out, "search.json", index, error) && ok;
  const std::string search =
      "<h1>Search</h1>\n<form id=\"search\" role=\"search\" action=\"search.html\"><label "
      "for=\"q\">Title, artist, "
      "group, year or a word of the art</label> <input id=\"q\" name=\"q\" type=\"search\"> "
      "<button>Search</button></form>\n"
      "<p id=\"status\" role=\"status\">The search runs in the browser with JavaScript; without "
      "it, browse by "
      "<a href=\"index.html\">year</a>, <a href=\"groups/index.html\">group</a> or <a "
      "href=\"artists/index.html\">artist</a>.</p>\n"
      "<ul id=\"results\"></ul>\n";
  ok = WriteSiteFile(out, "search.html", SitePage("", "Search", search), error) && ok;
  // Rewritten on every join like the pages, so a changed style or script reaches OUT without
  // mapping any pack again.
  ok = WriteSiteFile(out, "site.css", kSiteCss, error) && ok;
  ok = WriteSiteFile(out, "site.js", kSiteJs, error) && ok;
  return ok;
}
