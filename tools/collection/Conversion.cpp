// The conversion of source entries into collection files: read, reflow, split, name, write.
#include "tools/collection/Conversion.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "art/ArtPalette.h"
#include "art/ArtReader.h"
#include "art/SixteenRowFont.h"
#include "tools/collection/CellLook.h"

namespace {

constexpr size_t kCacheBytes = 64u << 20;  // reflowed lines kept between the two passes
const char* const kIceWord = "lumivox:ice-colours";
// Every row is reflowed with all the viewer's help; a piece's files ask for what its rows use.
constexpr ReflowMarks kAllMarks = {true, true, true};

char Fold(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string Folded(const std::string& s) {
  std::string f = s;
  for (char& c : f) c = Fold(c);
  return f;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Name and extension (with its dot); a leading dot is no extension.
std::pair<std::string, std::string> SplitExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

// The first line, when it is a description header already: its description.
bool OwnHeader(const std::string& bytes, std::string& description) {
  size_t end = std::min(bytes.find_first_of("\r\x1a"), static_cast<size_t>(255));
  std::string first = bytes.substr(0, std::min(end, bytes.size()));
  size_t at = Folded(first).find("@@DESCRIPT");
  if (at == std::string::npos || first.find('"') == std::string::npos) return false;
  size_t open = first.find('"', first.find("@@"));
  size_t close = open == std::string::npos ? open : first.find('"', open + 1);
  description = open == std::string::npos ? "" : first.substr(open + 1, close - open - 1);
  return true;
}

int UsedWidth(const ArtCanvas& canvas) {
  const BlankGlyphs blanks =
      canvas.Font.empty()
          ? VgaBlankGlyphs()
          : BlankGlyphsOf(canvas.Font.data(), 16, static_cast<int>(canvas.Font.size() / 16));
  int used = 0;
  for (int y = 0; y < canvas.Height; ++y) {
    for (int x = canvas.Width - 1; x >= used; --x) {
      const ArtCell& c = canvas.At(x, y);
      const CellLook look = LookOf(c.Glyph, c.Attribute, canvas.IceColours, blanks);
      if (!(look.Solid && look.Colour == 0)) {
        used = x + 1;
        break;
      }
    }
  }
  return used;
}

struct Piece {
  PieceReport Report;
  size_t Entry = 0;
  std::string Stem, Extension;  // of its file names
  // Per wide part, per row: the line's length drawn after another line.
  std::vector<std::vector<uint16_t>> Lengths;
  std::vector<int> TallStarts;  // first row of each tall part
  // The reflowed rows, when kept: per wide part, per row.
  std::optional<std::vector<std::vector<ReflowedRow>>> Rows;
};

// The heap a row's lines take in the viewer, and how many lines they are: one line, or a line
// and those that continue it (each of them at most 255 bytes with its ESC). A first line
// sets its colours in full: up to 4 bytes more.
struct RowSize {
  uint32_t Cost = 0;
  int Lines = 0;
};

RowSize LinesSize(size_t n, bool first) {
  if (first) n += 4;
  if (n <= kViewerLineBytes) return {HeapCost(n), 1};
  const size_t each = kViewerLineBytes - 1;        // a continued line ends in ESC; pieces are cut
  const size_t lines = (n + each - 1) / each + 1;  // between sequences: one line more at most
  return {static_cast<uint32_t>(lines) * HeapCost(kViewerLineBytes), static_cast<int>(lines)};
}

RowSize RowCost(const Piece& p, int row, bool first) {
  RowSize size;
  for (const auto& lengths : p.Lengths) {
    RowSize s = LinesSize(lengths[row], first);
    size.Cost = std::max(size.Cost, s.Cost);
    size.Lines = std::max(size.Lines, s.Lines);
  }
  return size;
}

// Tall parts as long as the line store and the heap left beside the catalogue allow.
void SplitRows(Piece& p, uint32_t budget) {
  p.TallStarts.clear();
  const int height = p.Report.Height;
  int row = 0;
  while (row < height) {
    p.TallStarts.push_back(row);
    const RowSize first = RowCost(p, row, true);
    uint32_t used = first.Cost;
    int count = first.Lines;
    ++row;
    while (row < height) {
      const RowSize c = RowCost(p, row, false);
      if (used + c.Cost > budget || count + c.Lines > kViewerLines) break;
      used += c.Cost;
      count += c.Lines;
      ++row;
    }
  }
  if (p.TallStarts.empty()) p.TallStarts.push_back(0);
}

void Tally(PieceReport& r, const ReflowedRow& row) {
  int tooLong = 0;
  for (const LostCell& l : row.Lost) {
    r.Column80 += l.Kind == LossKind::Column80;
    r.Unwritable += l.Kind == LossKind::Unwritable;
    tooLong += l.Kind == LossKind::TooLong;
  }
  r.TooLongCells += tooLong;
  r.TooLongRows += tooLong > 0;
}

// A palette of 16 colours of 6 bits goes into the files for the viewer's Dac, a font of 16-row
// glyphs (256 or 512) whose 32 is blank (the viewer clears and erases with it) for its
// character generator.
// What cannot go is shown in the VGA's own colours or font, and the listing says so beside the
// reader's note of the palette or font.
void KeepOwnLook(ArtCanvas& canvas, FileMarks& marks) {
  auto note = [&](const std::string& what, const std::string& shown) {
    for (std::string& n : canvas.Notes) {
      if (n.find(what) != std::string::npos) {
        n += ", " + shown;
        return;
      }
    }
    canvas.Notes.push_back(what + ", " + shown);
  };
  if (canvas.Palette.size() == 48 && !IsVgaTextPalette(canvas.Palette.data())) {
    const bool fits = std::all_of(canvas.Palette.begin(), canvas.Palette.end(),
                                  [](uint8_t v) { return v <= 63; });
    if (fits) {
      marks.OwnPalette = true;
    } else {
      note("its own palette", "shown in the nearest of the VGA's 16 colours");
    }
  }
  if (!marks.OwnPalette) MapCanvasToVgaColours(canvas);
  // Drawn for 8-dot cells: the viewer switches the VGA to them.
  marks.EightDots = canvas.DotsPerCell == 8;
  if (!canvas.Font.empty() && canvas.FontHeight != 16 && FontInSixteenRows(canvas)) {
    canvas.Notes.push_back("its font of other rows given to the viewer in 16 rows");
  }
  if (!canvas.Font.empty()) {
    const size_t glyphs = canvas.FontHeight == 16 ? canvas.Font.size() / 16 : 0;
    bool fits = canvas.Font.size() == glyphs * 16 && (glyphs == 256 || glyphs == 512);
    for (size_t half = 0; fits && half < glyphs; half += 256) {
      for (int r = 0; r < 16; ++r) {
        fits = fits && canvas.Font[(half + 32) * 16 + r] == 0;
      }
    }
    if (fits) {
      marks.OwnFont = true;
    } else {
      note("its own font", "shown in the VGA's");
      canvas.Font.clear();
    }
  }
}

// Reads and reflows one entry: false when it is left out (the report says why).
bool ReadPiece(const PackEntry& entry, Piece& p, ArtPiece& art, std::string& ownBytes) {
  PieceReport& r = p.Report;
  std::string bytes, error;
  if (!entry.Read(bytes, error)) {
    r.LeftOut = error;
    return false;
  }
  std::string description;
  if (OwnHeader(bytes, description)) {
    r.OwnHeader = true;
    r.Description = description;
    ownBytes = std::move(bytes);
    return true;
  }
  std::string reason;
  if (!ReadArtFile(BaseName(entry.Name), reinterpret_cast<const uint8_t*>(bytes.data()),
                   bytes.size(), art, reason)) {
    r.LeftOut = reason;
    return false;
  }
  if (art.Canvas.Height == 0 || art.Canvas.Width == 0) {
    r.LeftOut = "no picture: the art is empty";
    return false;
  }
  KeepOwnLook(art.Canvas, r.Marks);
  return true;
}

std::string PartSuffix(int k, int n) {
  return n == 1 ? "" : " (" + std::to_string(k) + "/" + std::to_string(n) + ")";
}

std::string PartFileName(const Piece& p, int k, int n) {
  if (n == 1) return p.Stem + p.Extension;
  std::string number = std::to_string(k);
  number.insert(0, std::to_string(n).size() - number.size(), '0');
  return p.Stem + "-" + number + p.Extension;
}

std::string PieceLines(const ArtCanvas& canvas, const Piece& p, int wide, int firstRow, int rows,
                       PartFile& part, PieceReport& report) {
  std::string out;
  for (int y = firstRow; y < firstRow + rows; ++y) {
    ReflowedRow row;
    if (y != firstRow && p.Rows) {
      row = (*p.Rows)[wide][y];
    } else {
      row = ReflowRow(canvas, y, wide * kViewerColumns, y == firstRow, kAllMarks);
    }
    Tally(report, row);
    for (const LostCell& l : row.Lost) part.Lost.push_back({y - firstRow, l.Column, l.Kind});
    if (report.Marks.FullRows) {
      for (const std::string& line : ContinuationLines(row.Bytes)) out += line + "\r\n";
    } else {
      out += row.Bytes;
      out += "\r\n";
    }
  }
  return out;
}

}  // namespace

std::string MenuDescription(const std::string& text, size_t width) {
  std::string s;
  for (char c : text) {
    uint8_t b = static_cast<uint8_t>(c);
    s += c == '"' ? '\'' : (b < 32 || b == 127) ? ' ' : c;
  }
  s = Trim(s);
  if (s.size() > width) s = Trim(s.substr(0, width));
  return s;
}

std::string HeaderLine(const std::string& description, bool ice, const FileMarks& marks) {
  std::string line = "@@DESCRIPT \"" + description + "\"";
  const std::pair<bool, const char*> words[] = {
      {ice, kIceWord},
      {marks.FullRows, "lumivox:full-rows"},
      {marks.Column80, "lumivox:column-80"},
      {marks.ControlGlyphs, "lumivox:control-glyphs"},
      {marks.EightDots, "lumivox:8-dot-cells"},
      {marks.OwnPalette, "lumivox:own-palette"},
      {marks.OwnFont, "lumivox:own-font"},
  };
  for (const auto& [on, word] : words) {
    if (on) line += std::string(" ") + word;
  }
  return line;
}

std::string MarksSaid(const FileMarks& marks) {
  const std::pair<bool, const char*> said[] = {
      {marks.FullRows, "full rows"},           {marks.Column80, "column 80"},
      {marks.ControlGlyphs, "control glyphs"}, {marks.EightDots, "8-dot cells"},
      {marks.OwnPalette, "own palette"},       {marks.OwnFont, "own font"},
  };
  std::string text;
  for (const auto& [on, what] : said) {
    if (on) text += (text.empty() ? "" : ", ") + std::string(what);
  }
  return text;
}

std::string PieceDataPart(const std::vector<uint8_t>& palette, const std::vector<uint8_t>& font) {
  if (palette.empty() && font.empty()) return "";
  auto le32 = [](uint32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(v >> (8 * i));
    return b;
  };
  std::string blocks;
  if (!palette.empty()) {
    blocks += "PALT" + le32(static_cast<uint32_t>(palette.size()));
    blocks.append(palette.begin(), palette.end());
  }
  if (!font.empty()) {
    const uint32_t glyphs = static_cast<uint32_t>(font.size() / 16);
    blocks += "FONT" + le32(3 + static_cast<uint32_t>(font.size()));
    blocks += static_cast<char>(16);
    blocks += static_cast<char>(glyphs & 0xFF);
    blocks += static_cast<char>(glyphs >> 8);
    blocks.append(font.begin(), font.end());
  }
  return "\x1a" + blocks + "lumivox:data" + le32(static_cast<uint32_t>(blocks.size()));
}

namespace {

// Pieces not converted, with their entry's place.
using LeftOutPieces = std::vector<std::pair<size_t, PieceReport>>;

// The bytes of a name that the collection's file names never hold: control characters (C0,
// DEL, and C1 as UTF-8), and the marks that turn the direction of text or hide in it (U+200B to
// U+200F, U+202A to U+202E, U+2066 to U+2069, U+061C), which would show a name as another.
// The length of the sequence at s[i] to be cleaned, else 0.
size_t ControlAt(const std::string& s, size_t i) {
  const auto b = [&](size_t k) { return i + k < s.size() ? static_cast<uint8_t>(s[i + k]) : 0; };
  if (b(0) < 32 || b(0) == 127) return 1;
  if (b(0) == 0xC2 && b(1) >= 0x80 && b(1) <= 0x9F) return 2;
  if (b(0) == 0xD8 && b(1) == 0x9C) return 2;
  if (b(0) == 0xE2 && b(1) == 0x80 &&
      ((b(2) >= 0x8B && b(2) <= 0x8F) || (b(2) >= 0xAA && b(2) <= 0xAE)))
    return 3;
  if (b(0) == 0xE2 && b(1) == 0x81 && b(2) >= 0xA6 && b(2) <= 0xA9) return 3;
  return 0;
}

// The name with each control sequence as '_'; true when one was there.
bool CleanControls(std::string& name) {
  std::string out;
  bool changed = false;
  for (size_t i = 0; i < name.size();) {
    if (size_t n = ControlAt(name, i)) {
      out += '_';
      i += n;
      changed = true;
    } else {
      out += name[i++];
    }
  }
  name = std::move(out);
  return changed;
}

void AddRenaming(PieceReport& r, const std::string& why) {
  r.Renamed = true;
  if (r.Renaming.find(why) == std::string::npos)
    r.Renaming += (r.Renaming.empty() ? "" : "; ") + why;
}

// First pass: every entry read, reflowed and measured; the pieces that convert are kept, the
// others reported as left out.
void MeasurePieces(const std::vector<PackEntry>& entries, std::vector<Piece>& pieces,
                   LeftOutPieces& leftOut, const ConversionProgress& progress) {
  size_t cached = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (progress) progress(i + 1, entries.size() * 2, entries[i].Name);
    Piece p;
    p.Entry = i;
    p.Report.Source = entries[i].Name;
    ArtPiece art;
    std::string own;
    if (!ReadPiece(entries[i], p, art, own)) {
      leftOut.emplace_back(i, p.Report);
      continue;
    }
    PieceReport& r = p.Report;
    r.Converted = true;
    if (!r.OwnHeader) {
      const ArtCanvas& canvas = art.Canvas;
      r.Width = canvas.Width;
      r.Height = canvas.Height;
      r.Ice = canvas.IceColours;
      r.Notes = canvas.Notes;
      std::string stem = SplitExtension(BaseName(entries[i].Name)).first;
      r.Description = MenuDescription(entries[i].Description);
      if (r.Description.empty()) r.Description = MenuDescription(art.Sauce.Title);
      if (r.Description.empty()) r.Description = MenuDescription(stem);
      if (r.Description.empty()) r.Description = MenuDescription(art.Sauce.Author);
      // Columns right of everything drawn (blanks on black) need no part of their own: a
      // SAUCE width far beyond the art makes no empty parts.
      r.WideParts = std::max(1, (UsedWidth(canvas) + kViewerColumns - 1) / kViewerColumns);
      bool keep = cached < kCacheBytes;
      if (keep) p.Rows.emplace();
      for (int w = 0; w < r.WideParts; ++w) {
        p.Lengths.emplace_back(static_cast<size_t>(canvas.Height));
        if (keep) p.Rows->emplace_back();
        for (int y = 0; y < canvas.Height; ++y) {
          ReflowedRow row = ReflowRow(canvas, y, w * kViewerColumns, false, kAllMarks);
          p.Lengths[w][y] = static_cast<uint16_t>(std::min<size_t>(row.Bytes.size(), 65535));
          // A row may become a part's first line, 4 bytes longer.
          r.Marks.FullRows |= row.Bytes.size() + 4 > kViewerLineBytes;
          r.Marks.Column80 |= row.Needs.Column80;
          r.Marks.ControlGlyphs |= row.Needs.ControlGlyphs;
          if (keep) {
            cached += row.Bytes.size() + sizeof row + row.Lost.size() * sizeof(LostCell);
            p.Rows->back().push_back(std::move(row));
          }
        }
      }
    }
    pieces.push_back(std::move(p));
  }
}

// Titles still alike after the folders were put in front (pieces of one folder, or titled
// alike by their SAUCE records) get their file name appended, or their number among those
// alike where the name does not fit the menu's width beside a readable title. A piece with its
// own header keeps its title (its file is copied as it is); the others are told from it.
void DistinguishTitles(std::vector<Piece>& pieces) {
  std::map<std::string, std::vector<size_t>> alike;
  for (size_t i = 0; i < pieces.size(); ++i) alike[pieces[i].Report.Description].push_back(i);
  std::map<std::string, int> used;
  for (const Piece& p : pieces) ++used[p.Report.Description];
  for (auto& group : alike) {
    // Named, not bound: the lambda below uses the title, which clang 14 cannot capture.
    const std::string& title = group.first;
    const std::vector<size_t>& members = group.second;
    if (members.size() < 2) continue;
    std::vector<size_t> tagged;
    for (size_t i : members) {
      if (!pieces[i].Report.OwnHeader) tagged.push_back(i);
    }
    auto tagWith = [&](const std::vector<std::string>& tags) {
      std::map<std::string, int> seen;
      std::vector<std::string> titles;
      for (size_t k = 0; k < tagged.size(); ++k) {
        const std::string& tag = tags[k];
        std::string t =
            MenuDescription(title, kMenuDescription - std::min(tag.size(), kMenuDescription)) + tag;
        if (++seen[t] > 1 || (used.count(t) && t != title)) return false;
        titles.push_back(t);
      }
      for (size_t k = 0; k < tagged.size(); ++k) {
        PieceReport& r = pieces[tagged[k]].Report;
        r.Tag = tags[k];
        r.Description = titles[k];
        ++used[titles[k]];
      }
      return true;
    };
    std::vector<std::string> byName, byNumber;
    bool namesFit = true;
    for (size_t k = 0; k < tagged.size(); ++k) {
      std::string name = MenuDescription(BaseName(pieces[tagged[k]].Report.Source));
      std::string tag = " (" + name + ")";
      namesFit &= !name.empty() && tag.size() + 8 <= kMenuDescription;
      byName.push_back(tag);
      byNumber.push_back(" #" + std::to_string(k + 1));
    }
    if (!(namesFit && tagWith(byName))) tagWith(byNumber);
  }
}

// Names: the base name, its folder put in front where two pieces' names clash (and in the
// description where two descriptions do), control bytes changed.
void NamePieces(std::vector<Piece>& pieces) {
  std::map<std::string, int> nameCount, descriptionCount;
  std::map<std::pair<std::string, std::string>, int> inOneFolder;  // description, folder
  for (const Piece& p : pieces) {
    ++nameCount[Folded(BaseName(p.Report.Source))];
    ++descriptionCount[p.Report.Description];
    ++inOneFolder[{p.Report.Description, FolderOf(p.Report.Source)}];
  }
  for (Piece& p : pieces) {
    PieceReport& r = p.Report;
    std::string name = BaseName(r.Source);
    std::string folder = FolderOf(r.Source);
    if (nameCount[Folded(name)] > 1 && !folder.empty()) {
      name = folder + "/" + name;
      for (char& c : name) c = c == '/' ? '_' : c;
      r.FolderInName = true;
    }
    // The folder tells a title from the same title elsewhere, not from another in its folder.
    const int alike = descriptionCount[r.Description];
    if (alike > 1 && inOneFolder[{r.Description, folder}] < alike && !folder.empty() &&
        !r.OwnHeader) {
      r.Description = MenuDescription(folder + "/" + r.Description);
    }
    if (CleanControls(name)) AddRenaming(r, "its name holds control characters");
    auto [stem, extension] = SplitExtension(name);
    p.Stem = stem;
    p.Extension = extension;
  }
  DistinguishTitles(pieces);
}

// The heap beside the catalogue: every described file of the collection takes at most 32
// bytes (a 28-character description) or its own header's. Splitting adds files, so the
// splits are made again until their count holds still.
void SplitForTheViewer(std::vector<Piece>& pieces) {
  int files = 0, previous = -1;
  for (int round = 0; round < 8 && files != previous; ++round) {
    previous = files;
    uint32_t catalogue = 0;
    for (const Piece& p : pieces) {
      int parts = p.Report.OwnHeader ? 1
                                     : p.Report.WideParts *
                                           std::max<int>(1, static_cast<int>(p.TallStarts.size()));
      uint32_t each =
          p.Report.OwnHeader ? HeapCost(p.Report.Description.size()) : HeapCost(kMenuDescription);
      catalogue += each * static_cast<uint32_t>(parts);
    }
    catalogue = std::min<uint32_t>(catalogue, kViewerHeap);
    const uint32_t budget = kViewerHeap - catalogue;
    files = 0;
    for (Piece& p : pieces) {
      if (p.Report.OwnHeader) {
        ++files;
        continue;
      }
      SplitRows(p, budget);
      files += p.Report.WideParts * static_cast<int>(p.TallStarts.size());
    }
  }
}

// File names now that the number of parts is known: clear of the reserved names and of each
// other. A piece whose file name would be longer than a file system takes is left out (only
// it: the others are written).
void NameFiles(std::vector<Piece>& pieces, const std::vector<std::string>& reserved,
               LeftOutPieces& leftOut) {
  std::map<std::string, bool> taken, dataFile;
  for (const std::string& r : reserved) taken[Folded(r)] = dataFile[Folded(r)] = true;
  std::vector<Piece> named;
  for (Piece& p : pieces) {
    PieceReport& r = p.Report;
    int tall = r.OwnHeader ? 1 : static_cast<int>(p.TallStarts.size());
    r.TallParts = tall;
    int n = r.OwnHeader ? 1 : r.WideParts * tall;
    for (int attempt = 0;; ++attempt) {
      std::string clash;
      for (int k = 1; k <= n && clash.empty(); ++k) {
        std::string f = Folded(PartFileName(p, k, n));
        if (taken.count(f)) clash = f;
      }
      if (clash.empty()) break;
      AddRenaming(
          r, dataFile.count(clash) ? "its name is a data file's" : "another piece has its name");
      if (attempt == 0 && p.Stem.find("-art") == std::string::npos) {
        p.Stem += "-art";
      } else {
        p.Stem += "~";
      }
    }
    size_t longest = 0;
    for (int k = 1; k <= n; ++k) longest = std::max(longest, PartFileName(p, k, n).size());
    if (longest > kLongestFileName) {
      r.Converted = false;
      r.LeftOut = r.FolderInName ? "its name with its folder in front (another piece has its "
                                   "name) is longer than a file name may be (255 bytes)"
                                 : "its name is longer than a file name may be (255 bytes)";
      r.Renamed = false;
      r.Renaming.clear();
      leftOut.emplace_back(p.Entry, r);
      continue;
    }
    for (int k = 1; k <= n; ++k) taken[Folded(PartFileName(p, k, n))] = true;
    if (r.WideParts > 1 && tall > 1) {
      r.SplitReason = "wider than 80 columns and too tall for the viewer";
    } else if (r.WideParts > 1) {
      r.SplitReason = "wider than 80 columns";
    } else if (tall > 1) {
      r.SplitReason = tall == (r.Height + kViewerLines - 1) / kViewerLines
                          ? "taller than 5000 lines"
                          : "too large for the viewer's memory";
    }
    named.push_back(std::move(p));
  }
  pieces = std::move(named);
}

// The part's menu title: the piece's title shortened to leave room for what tells it from
// pieces titled alike and for its part number.
std::string PartDescription(const PieceReport& r, int k, int n) {
  const std::string suffix = PartSuffix(k, n);
  if (suffix.empty()) return r.Description;
  const std::string title = r.Description.substr(0, r.Description.size() - r.Tag.size());
  const size_t room = kMenuDescription - std::min(kMenuDescription, suffix.size() + r.Tag.size());
  return MenuDescription(title, room) + r.Tag + suffix;
}

// Second pass: the files, each piece read again (its first line of each part drawn anew from
// the canvas, and the other lines too when they were not kept).
bool WriteFiles(const std::vector<PackEntry>& entries, std::vector<Piece>& pieces,
                const ConversionWrite& write, const ConversionProgress& progress,
                ConversionReport& report, std::string& error) {
  size_t done = entries.size();
  for (Piece& p : pieces) {
    PieceReport& r = p.Report;
    if (progress) progress(++done, entries.size() * 2, r.Source);
    std::string bytes, readError;
    if (r.OwnHeader) {
      if (!entries[p.Entry].Read(bytes, readError)) {
        error = r.Source + ": " + readError;
        return false;
      }
      PartFile part;
      part.FileName = PartFileName(p, 1, 1);
      part.Description = r.Description;
      if (!write(part.FileName, bytes, error)) return false;
      r.Parts.push_back(part);
      ++report.Files;
      continue;
    }
    ArtPiece art;
    std::string own;
    Piece again;
    if (!ReadPiece(entries[p.Entry], again, art, own)) {
      error = r.Source + ": " +
              (again.Report.LeftOut.empty() ? "changed while packing" : again.Report.LeftOut);
      return false;
    }
    const int tall = static_cast<int>(p.TallStarts.size());
    const int n = r.WideParts * tall;
    int k = 0;
    for (int t = 0; t < tall; ++t) {
      int first = p.TallStarts[t];
      int rows = (t + 1 < tall ? p.TallStarts[t + 1] : r.Height) - first;
      for (int w = 0; w < r.WideParts; ++w) {
        ++k;
        PartFile part;
        part.FileName = PartFileName(p, k, n);
        part.Description = PartDescription(r, k, n);
        part.FirstColumn = w * kViewerColumns;
        part.FirstRow = first;
        part.Rows = rows;
        std::string file =
            HeaderLine(part.Description, r.Ice, r.Marks) + "\r\n" +
            PieceLines(art.Canvas, p, w, first, rows, part, r) +
            PieceDataPart(r.Marks.OwnPalette ? art.Canvas.Palette : std::vector<uint8_t>{},
                          r.Marks.OwnFont ? art.Canvas.Font : std::vector<uint8_t>{});
        if (!write(part.FileName, file, error)) return false;
        r.Parts.push_back(std::move(part));
        ++report.Files;
      }
    }
    p.Rows.reset();
  }
  return true;
}

}  // namespace

bool ConvertArt(const std::vector<PackEntry>& entries, const std::vector<std::string>& reserved,
                const ConversionWrite& write, ConversionReport& report, std::string& error,
                const ConversionProgress& progress) {
  report = {};
  std::vector<Piece> pieces;
  LeftOutPieces leftOut;
  MeasurePieces(entries, pieces, leftOut, progress);
  NamePieces(pieces);
  SplitForTheViewer(pieces);
  NameFiles(pieces, reserved, leftOut);
  if (!WriteFiles(entries, pieces, write, progress, report, error)) return false;
  // The report in the entries' order.
  for (Piece& p : pieces) leftOut.emplace_back(p.Entry, std::move(p.Report));
  std::stable_sort(leftOut.begin(), leftOut.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [entry, r] : leftOut) report.Pieces.push_back(std::move(r));
  return true;
}
