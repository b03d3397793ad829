// The page-through of a collection.
#include "tests/support/CollectionView.h"

#include <dirent.h>

#include <algorithm>
#include <map>

#include "platform/Cp437.h"
#include "tests/support/ArtScreens.h"
#include "tests/support/RunLumivox.h"

namespace {

// Rebuilds each described file's picture from the screens of one headless run. DescribedFiles
// lists the files in FoldedLess order (upper-cased bytes, then length, then raw bytes, so names
// differing only in case keep a fixed order), and CountRows gives each one's rows. ViewCollection
// turns those counts into a key script and later deals out the viewer dumps by the same counts.
// The script and the reading loop must page alike, since one dump too many or too few shifts all
// the files after it.
bool FoldedLess(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(a[i])));
    unsigned char y = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(b[i])));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

int CountRows(const std::string& bytes, std::string& header) {
  // Text ends at the first 0x1A; without one, find gives npos and substr keeps everything.
  size_t end = bytes.find('\x1a');
  std::string text = bytes.substr(0, end);
  size_t cr = text.find('\r');
  header = text.substr(0, cr);
  if (cr == std::string::npos) return 0;
  // With full rows a line that ends in ESC goes on in the next.
  const size_t quote = header.rfind('"');
  // Only what follows the last quote counts, so a description holding these words does not switch
  // the mode on. The added blank lets the marker match at the very end of the header.
  const bool fullRows =
      quote != std::string::npos &&
      (header.substr(quote) + " ").find(" lumivox:full-rows ") != std::string::npos;
  size_t at = cr + 1;
  if (at < text.size() && text[at] == '\n') ++at;
  int lines = 0;
  bool continued = false;
  while (at < text.size()) {
    size_t next = text.find('\r', at);
    if (!continued) ++lines;
    const size_t last = next == std::string::npos ? text.size() : next;
    // A last line without CR still counts as a row, while a CR that ends the text adds none,
    // because the loop stops there.
    continued = fullRows && last > at && text[last - 1] == '\x1b';
    if (next == std::string::npos) break;
    at = next + 1;
    if (at < text.size() && text[at] == '\n') ++at;
  }
  return lines;
}

namespace {

// UTF-8 glyphs of a dump row back to code page 437.
std::vector<uint8_t> RowGlyphs(const std::string& utf8) {
  static const std::map<char32_t, uint8_t> reverse = [] {
    std::map<char32_t, uint8_t> m;
    // Counting down lets the lowest code win wherever two codes share a code point.
    for (int c = 255; c >= 0; --c) m[Cp437ToUnicode(static_cast<uint8_t>(c))] = uint8_t(c);
    return m;
  }();
  std::vector<uint8_t> out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The mask drops the length bits of the lead byte: for three bytes it is 0xFF >> 4, leaving
    // the low four.
    char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (size_t k = 1; k < n && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    auto it = reverse.find(cp);
    out.push_back(it == reverse.end() ? '?' : it->second);
    i += n;
  }
  return out;
}

}  // namespace

std::vector<std::string> DescribedFiles(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.empty() || n[0] == '.') continue;
      std::string bytes = ReadFileBytes(dir + "/" + n);
      std::string first = bytes.substr(0, std::min(bytes.find('\r'), size_t(255)));
      std::string upper = first;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (upper.find("@@DESCRIPT") != std::string::npos && first.find('"') != std::string::npos) {
        names.push_back(n);
      }
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end(), FoldedLess);
  return names;
}

bool ViewCollection(const std::string& dir, std::vector<ViewedFile>& files, std::string& error) {
  files.clear();
  std::string keys;
  for (const std::string& name : DescribedFiles(dir)) {
    ViewedFile f;
    f.Name = name;
    f.Lines = CountRows(ReadFileBytes(dir + "/" + name), f.HeaderLine);
    f.Cells.assign(static_cast<size_t>(f.Lines) * 80, ArtCell{});
    // The first screen shows 16 lines and each PgDn moves at most 15 on. For 40 lines (24 + 14) /
    // 15 gives 2 presses, with bottoms at 16, 31 and 40.
    int pages = f.Lines > 16 ? (f.Lines - 16 + 14) / 15 : 0;
    // Esc returns to the menu and Down goes to the next entry, so the entries must stand there in
    // the order of DescribedFiles.
    keys += "Enter," + (pages ? Repeat("PgDn", pages) + "," : std::string()) + "Esc,Down,";
    files.push_back(std::move(f));
  }
  RemoveDumps(dir);
  RunResult run = RunLumivox(dir, {"/silent"}, {{"LUMIVOX_KEYS", keys + "Esc"}});
  if (run.ExitCode != 0) {
    error = "the viewer ended with " + std::to_string(run.ExitCode) + ": " + run.Stdout;
    return false;
  }
  std::vector<Dump> viewer = KeyDumps(ReadDumps(dir), IsViewer);
  size_t next = 0;
  for (ViewedFile& f : files) {
    int bottom = f.Lines >= 15 ? 16 : f.Lines;
    for (;;) {
      if (next >= viewer.size()) {
        error = "fewer viewer screens than pages, at " + f.Name;
        return false;
      }
      const Dump& d = viewer[next++];
      f.Seen = true;
      f.BlinkOff.push_back(d.Header.find(" blink off") != std::string::npos);
      int first = std::max(1, bottom - 15), last = std::min(bottom, f.Lines);
      for (int i = first; i <= last; ++i) {
        int row = 9 + (i - first);
        std::vector<uint8_t> glyphs = RowGlyphs(d.Rows[row - 1]);
        for (int c = 1; c <= 80; ++c) {
          f.Cells[static_cast<size_t>(i - 1) * 80 + (c - 1)] = {
              c <= static_cast<int>(glyphs.size()) ? glyphs[c - 1] : uint8_t(' '),
              static_cast<uint8_t>(d.Attr(c, row))};
        }
      }
      if (bottom >= f.Lines) break;
      bottom = bottom + 15 <= f.Lines ? bottom + 15 : f.Lines;
    }
  }
  if (next != viewer.size()) {
    error = "more viewer screens than pages";
    return false;
  }
  return true;
}
