// The pack's listing as text.
#include "tools/lumivox-pack/PackListing.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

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

// A count with its thousands marked, as people read them: 19,980.
std::string Thousands(size_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
// Whether a number begins at `i` of the text.
bool NumberStarts(const std::string& s, size_t i) {
  return IsDigit(s[i]) && (i == 0 || !IsDigit(s[i - 1]));
}

// A reason's kind: its words, with each number as one mark, so that refusals of entries of
// different sizes over one limit are of one kind.
std::string ReasonKind(const std::string& reason) {
  std::string kind;
  for (size_t i = 0; i < reason.size(); ++i) {
    if (!IsDigit(reason[i])) {
      kind += reason[i];
    } else if (NumberStarts(reason, i)) {
      kind += '#';
    }
  }
  return kind;
}

// The numbers of a reason, in order.
std::vector<std::string> ReasonNumbers(const std::string& reason) {
  std::vector<std::string> numbers;
  for (size_t i = 0; i < reason.size(); ++i) {
    if (NumberStarts(reason, i)) numbers.emplace_back();
    if (IsDigit(reason[i])) numbers.back() += reason[i];
  }
  return numbers;
}

// What the entries of one kind not listed have in common: the reason itself when it is the same
// for all, else the clause after the last number that differs ("entry of N bytes, over the limit
// of M bytes for one entry" gives "over the limit of M bytes for one entry").
std::string CommonWording(const std::string& first, const std::vector<bool>& varies) {
  size_t last = varies.size();
  for (size_t i = 0; i < varies.size(); ++i) {
    if (varies[i]) last = i;
  }
  if (last == varies.size()) return first;
  size_t at = 0, run = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    if (NumberStarts(first, i) && run++ == last) {
      at = i;
      while (at < first.size() && IsDigit(first[at])) ++at;
      break;
    }
  }
  std::string tail = first.substr(at);
  size_t clause = tail.find(", ");
  if (clause != std::string::npos) return tail.substr(clause + 2);
  size_t word = tail.find_first_not_of(' ');
  return word == std::string::npos ? "for reasons of one kind" : tail.substr(word);
}

// The left-out entries of a listing: each on its own line up to kListedPerReason of one kind
// of reason, then one line a kind for the rest, so that an archive of thousands of refused
// entries lists a few of each and says how many more.
class LeftOutLines {
 public:
  void Note(std::string& out, const std::string& name, const std::string& reason) {
    std::string kind = ReasonKind(reason);
    auto [at, fresh] = kinds_.try_emplace(kind);
    Kind& k = at->second;
    if (fresh) order_.push_back(kind);
    if (k.Listed < kListedPerReason) {
      ++k.Listed;
      AddLeftOut(out, name, reason);
      return;
    }
    std::vector<std::string> numbers = ReasonNumbers(reason);
    if (k.Hidden == 0) {
      k.First = reason;
      k.Numbers = numbers;
      k.Varies.assign(numbers.size(), false);
    }
    for (size_t i = 0; i < numbers.size() && i < k.Numbers.size(); ++i) {
      if (numbers[i] != k.Numbers[i]) k.Varies[i] = true;
    }
    ++k.Hidden;
  }
  // The line a kind for the entries not listed.
  void Finish(std::string& out) const {
    for (const std::string& kind : order_) {
      const Kind& k = kinds_.at(kind);
      if (k.Hidden == 0) continue;
      Add(out, "  ... and %s more left out: %s\n", Thousands(k.Hidden).c_str(),
          EscapedName(CommonWording(k.First, k.Varies)).c_str());
    }
  }

 private:
  struct Kind {
    int Listed = 0;
    size_t Hidden = 0;
    std::string First;                 // the reason of the first not listed
    std::vector<std::string> Numbers;  // its numbers
    std::vector<bool> Varies;          // which of them differ among those not listed
  };
  std::map<std::string, Kind> kinds_;
  std::vector<std::string> order_;  // the kinds in the order they came
};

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
  LeftOutLines leftOut;
  for (const SkippedSource& s : pack.Skipped) leftOut.Note(out, s.Name, s.Reason);
  for (const PieceReport& p : report.Pieces) leftOut.Note(out, p.Source, p.LeftOut);
  leftOut.Finish(out);
  return out;
}

std::string PackListing(const ConversionReport& report, const PackContents& pack,
                        const MediaChoice& media, const ListingPlace& place) {
  std::string out;
  ListingCounts counts;
  LeftOutLines leftOut;
  for (const PieceReport& p : report.Pieces) {
    if (!p.Converted) {
      leftOut.Note(out, p.Source, p.LeftOut);
      ++counts.LeftOut;
      continue;
    }
    ++counts.Pieces;
    AddPiece(out, p, counts);
  }
  for (const SkippedSource& s : pack.Skipped) {
    leftOut.Note(out, s.Name, s.Reason);
    ++counts.LeftOut;
  }
  leftOut.Finish(out);
  for (const SkippedSource& s : pack.Notes) {
    Add(out, "  %-28s note: %s\n", EscapedName(s.Name).c_str(), EscapedName(s.Reason).c_str());
  }
  AddMediaAndSummary(out, report, pack, media, place, counts);
  return out;
}
