// The pack's listing as text.
#include "tools/lumivox-pack/PackListing.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "media/ModuleChoice.h"
#include "tools/terminal-text/TerminalText.h"

namespace {

// printf into the text.
__attribute__((format(printf, 2, 3))) void Add(std::string& out, const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n > 0) {
    std::string line(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(line.data(), line.size(), format, again);
    line.resize(static_cast<size_t>(n));
    out += line;
  }
  va_end(again);
}

std::string Plural(int n, const char* one, const char* many) {
  std::string s = std::to_string(n);
  s += ' ';
  s += n == 1 ? one : many;
  return s;
}

std::string LossText(const PieceReport& p) {
  std::string s;
  auto add = [&](const std::string& t) { s += (s.empty() ? "" : "; ") + t; };
  if (p.Column80) add(Plural(p.Column80, "glyph", "glyphs") + " in column 80 shown as background");
  if (p.Unwritable) {
    add(Plural(p.Unwritable, "control glyph", "control glyphs") + " shown as background");
  }
  if (p.TooLongRows) {
    add(Plural(p.TooLongRows, "row", "rows") +
        " too long for a line: " + Plural(p.TooLongCells, "cell", "cells") + " lost");
  }
  return s;
}

void AddLeftOut(std::string& out, const std::string& name, const std::string& reason) {
  Add(out, "  %-28s left out: %s\n", EscapedName(name).c_str(), EscapedName(reason).c_str());
}

// What the listing says of a module or picture of the pack.
std::string MediaLine(const PackEntry& m, const MediaChoice& media, bool noPicture) {
  if (media.Music.InPack && m.Name == media.Music.Source) return "the collection's music (Vok.VKM)";
  if (media.Picture.InPack && m.Name == media.Picture.Source) {
    return "the opening picture (Vok.vkp)";
  }
  for (const std::string& r : media.Refused) {
    if (r.rfind(m.Name + ": ", 0) == 0) return "left out: " + r.substr(m.Name.size() + 2);
  }
  return HasModuleExtension(m.Name) ? "a module: not the music (the largest is)"
         : noPicture                ? "a picture: not shown (--no-picture)"
                                    : "a picture: not the opening picture (the first is)";
}

struct ListingCounts {
  int Pieces = 0, Cut = 0, Split = 0, Renamed = 0, LeftOut = 0;
};

// What the listing says of a piece that was converted: its title, its files, what was cut.
void AddPiece(std::string& out, const PieceReport& p, ListingCounts& counts) {
  std::string name = EscapedName(p.Source);
  std::string line = "\"";
  line += TitleForTerminal(p.Description);
  line += '"';
  if (p.OwnHeader) line += " (its own header)";
  if (p.Ice) line += " iCE colours";
  if (p.Marks.Any()) line += (p.Ice ? ", " : " ") + MarksSaid(p.Marks);
  Add(out, "  %-28s %s\n", name.c_str(), line.c_str());
  if (p.Parts.size() > 1) {
    std::string files;
    for (const PartFile& f : p.Parts) {
      files += ' ';
      files += EscapedName(f.FileName);
    }
    Add(out, "  %-28s split in %zu parts (%s):%s\n", "", p.Parts.size(), p.SplitReason.c_str(),
        files.c_str());
    ++counts.Split;
  } else if (p.Parts.size() == 1 && p.Parts[0].FileName != p.Source) {
    std::string why;
    if (p.Renamed) {
      why += " (";
      why += p.Renaming;
      why += ')';
    }
    Add(out, "  %-28s written as %s%s\n", "", EscapedName(p.Parts[0].FileName).c_str(),
        why.c_str());
  }
  counts.Renamed += p.Renamed;
  std::string loss = LossText(p);
  if (!loss.empty()) {
    Add(out, "  %-28s cut: %s\n", "", loss.c_str());
    ++counts.Cut;
  }
  for (const std::string& n : p.Notes) Add(out, "  %-28s note: %s\n", "", EscapedName(n).c_str());
}

// The modules and pictures: which became the collection's, which were passed over and why;
// then the summary.
void AddMediaAndSummary(std::string& out, const ConversionReport& report, const PackContents& pack,
                        const MediaChoice& media, const ListingPlace& place,
                        const ListingCounts& counts) {
  for (const PackEntry& m : pack.Media) {
    Add(out, "  %-28s %s\n", EscapedName(m.Name).c_str(),
        EscapedName(MediaLine(m, media, place.NoPicture)).c_str());
  }
  if (media.Music.Source.empty()) Add(out, "lumivox-pack: the music is the demo collection's\n");
  if (!media.Music.Source.empty() && !media.Music.InPack) {
    Add(out, "lumivox-pack: the music is %s\n", EscapedName(media.Music.Source).c_str());
  }
  if (media.Picture.Source.empty()) {
    Add(out, "lumivox-pack: the opening picture is the demo collection's\n");
  } else if (!media.Picture.InPack) {
    Add(out, "lumivox-pack: the opening picture is %s\n",
        EscapedName(media.Picture.Source).c_str());
  }
  Add(out,
      "lumivox-pack: %s converted into %s (%d cut, %d split, %d renamed), %d left out; with the "
      "data files in %s; start lumivox there\n",
      Plural(counts.Pieces, "piece", "pieces").c_str(),
      Plural(report.Files, "art file", "art files").c_str(), counts.Cut, counts.Split,
      counts.Renamed, counts.LeftOut, place.DestShown.c_str());
  if (report.Files > kCatalogueEntries) {
    Add(out, "lumivox-pack: the menu lists the first %d of them\n", kCatalogueEntries);
  }
}

}  // namespace

bool SomeEntryUnreadable(const ConversionReport& report) {
  return std::any_of(report.Pieces.begin(), report.Pieces.end(), [](const PieceReport& p) {
    return !p.Converted && p.LeftOut.rfind("cannot read", 0) == 0;
  });
}

std::string LeftOutListing(const ConversionReport& report, const PackContents& pack) {
  std::string out;
  for (const SkippedSource& s : pack.Skipped) AddLeftOut(out, s.Name, s.Reason);
  for (const PieceReport& p : report.Pieces) AddLeftOut(out, p.Source, p.LeftOut);
  return out;
}

std::string PackListing(const ConversionReport& report, const PackContents& pack,
                        const MediaChoice& media, const ListingPlace& place) {
  std::string out;
  ListingCounts counts;
  for (const PieceReport& p : report.Pieces) {
    if (!p.Converted) {
      AddLeftOut(out, p.Source, p.LeftOut);
      ++counts.LeftOut;
      continue;
    }
    ++counts.Pieces;
    AddPiece(out, p, counts);
  }
  for (const SkippedSource& s : pack.Skipped) {
    AddLeftOut(out, s.Name, s.Reason);
    ++counts.LeftOut;
  }
  for (const SkippedSource& s : pack.Notes) {
    Add(out, "  %-28s note: %s\n", EscapedName(s.Name).c_str(), EscapedName(s.Reason).c_str());
  }
  AddMediaAndSummary(out, report, pack, media, place, counts);
  return out;
}
