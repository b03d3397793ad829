// The description catalogue: the directory search, each file's first line, the header parser.
#include "app/Catalog.h"

#include <string>

#include "platform/DirSearch.h"
#include "platform/System.h"
#include "platform/TextFile.h"

// Fills the catalogue from the directory: ScanDescriptions walks the files, reads the first line
// of each, and keeps name and description under the same index when ParseDescriptionHeader accepts
// the line. ReadHeaderMarks goes through that same parser first, so a line that gives no
// description gives no markers either. The parser's searches go through Find, whose 1-based result
// leaves 0 free to mean a miss.
ArtCatalogRecord ArtCatalog;

namespace {

int Find(std::string_view haystack, std::string_view needle) {
  size_t p = haystack.find(needle);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

void Check(uint16_t error, const char* what, const std::string& name) {
  if (error) RunError(error, (std::string(what) + " " + name).c_str());
}

}  // namespace

bool ParseDescriptionHeader(const ShortString& line, ShortString& description) {
  if (Find(View(UpperCase(line)), "@@DESCRIPT") == 0) return false;
  if (Find(View(line), "\"") == 0) return false;
  std::string_view l = View(line);
  int p = Find(l, "@@");
  // p is 1-based and "@@" two characters long, so p + 1 skips both: in @@DESCRIPT "Cat" p is 1 and
  // two characters go.
  l = l.substr(static_cast<size_t>(p) + 1);
  if (int q = Find(l, "\"")) l = l.substr(static_cast<size_t>(q));
  // Without a closing quote the description runs to the line's end.
  if (int r = Find(l, "\"")) l = l.substr(0, static_cast<size_t>(r) - 1);
  description = MakeShortString(l);
  return true;
}

HeaderMarks ReadHeaderMarks(const ShortString& line) {
  HeaderMarks marks;
  ShortString description;
  if (!ParseDescriptionHeader(line, description)) return marks;
  // The description is the text between the first two quotes after the "@@".
  std::string_view l = View(line);
  size_t open = l.find('"', l.find("@@"));
  size_t close = open == std::string_view::npos ? open : l.find('"', open + 1);
  if (close == std::string_view::npos) return marks;
  std::string_view rest = l.substr(close + 1);
  constexpr std::string_view kNamespace = "lumivox:";
  // The size test leaves room for the blank and the prefix; a second blank in a row fails the
  // prefix test and ends the run.
  while (rest.size() > kNamespace.size() && rest[0] == ' ' &&
         rest.substr(1, kNamespace.size()) == kNamespace) {
    rest.remove_prefix(1);
    const std::string_view word = rest.substr(0, rest.find(' '));
    // The blank after the word stays at the front, where the next turn expects it.
    rest.remove_prefix(word.size());
    // Whole words are compared, case included; |= keeps a mark that an earlier word set.
    marks.IceColours |= word == kIceMarker;
    marks.FullRows |= word == kFullRowsMarker;
    marks.Column80 |= word == kColumn80Marker;
    marks.ControlGlyphs |= word == kControlGlyphsMarker;
    marks.EightDots |= word == kEightDotMarker;
    marks.OwnPalette |= word == kOwnPaletteMarker;
    marks.OwnFont |= word == kOwnFontMarker;
  }
  return marks;
}

bool HasIceMarker(const ShortString& line) {
  return ReadHeaderMarks(line).IceColours;
}

void ScanDescriptions() {
  ArtCatalog.Count = 0;
  SearchRecord search;
  uint16_t found = FindFirst("*.*", kArchiveAttribute, search);
  while (found == 0) {
    ShortString name = MakeShortString(search.Name);
    TextFile file;
    // The search lists regular files only: the open needs no look at the file's kind.
    Check(OpenTextFile(file, name, FileAccess::ReadListed), "opening", search.Name);
    ShortString line;
    Check(ReadTextHeader(file, line), "reading", search.Name);
    Check(CloseTextFile(file), "closing", search.Name);
    ShortString description;
    // Described files past the catalogue's capacity are passed over.
    if (ParseDescriptionHeader(line, description) && ArtCatalog.Count < kCatalogCapacity) {
      // Counted first, so entries start at index 1.
      ++ArtCatalog.Count;
      ArtCatalog.Descriptions[ArtCatalog.Count] =
          HeapCopyString(description, ("reading " + search.Name).c_str());
      ArtCatalog.Names[ArtCatalog.Count] = name;
    }
    found = FindNext(search);
  }
}
