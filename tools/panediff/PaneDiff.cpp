// panediff: compares a terminal pane, as tmux captures it with its colours
// (capture-pane -p -e -N), with a text dump of the headless host at the same moment: the glyphs,
// the foreground of every non-blank cell and the background of every cell, the colours being
// the ones the dump's attributes show through the Dac it names (in a 256-colour pane, the nearest
// palette entries). Used by the terminal host's scripted tests.
//
//   panediff [--final] [--origin COLUMN,ROW] [--cursor X,Y,SHOWN] CAPTURE DUMP
//   panediff --cell COLUMN,ROW CAPTURE     prints the cell's glyph, foreground, background
//   panediff --row ROW CAPTURE             prints the row's glyphs
//
// --origin: the pane cell (0-based) where the screen's top-left cell is drawn (default 0,0).
// --final: the pane holds the final screen as printed at the end: the dump's rows up to its
//   last row with a character, trailing blanks on black possibly not printed.
// --cursor: the pane's cursor as tmux reports it (cursor_x, cursor_y, cursor_flag), checked
//   against the dump's cursor.
// Pane columns and rows are 0-based, as tmux counts them.
// Exit status: 0 when they agree, 1 when they differ (the differences on standard output), 2 for
// bad arguments or files.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct PaneCell {
  std::string Glyph = " ";
  std::string Foreground = "default", Background = "default";
};

// The 16 text colours of the VGA's start-up palette, as 8-bit components.
const int kStartupColours[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                    {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                    {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

std::vector<std::string> SplitUtf8(const std::string& s) {
  std::vector<std::string> glyphs;
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    glyphs.push_back(s.substr(i, n));
    i += n;
  }
  return glyphs;
}

std::string BasicColour(int n) {
  char name[48];
  std::snprintf(name, sizeof name, "basic%d", n);
  return name;
}

std::string RgbName(int r, int g, int b) {
  char name[48];
  std::snprintf(name, sizeof name, "%d,%d,%d", r, g, b);
  return name;
}

// Applies an SGR's parameters to the current colours.
void ApplySgr(const std::string& params, std::string& fg, std::string& bg) {
  std::vector<int> p;
  std::stringstream ss(params);
  std::string item;
  while (std::getline(ss, item, ';')) p.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
  if (p.empty()) p.push_back(0);
  for (size_t i = 0; i < p.size(); ++i) {
    int v = p[i];
    if (v == 0) {
      fg = bg = "default";
    } else if (v == 39) {
      fg = "default";
    } else if (v == 49) {
      bg = "default";
    } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
      fg = BasicColour(v >= 90 ? v - 90 + 8 : v - 30);
    } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
      bg = BasicColour(v >= 100 ? v - 100 + 8 : v - 40);
    } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
      std::string& target = v == 38 ? fg : bg;
      if (p[i + 1] == 2 && i + 4 < p.size()) {
        target = RgbName(p[i + 2], p[i + 3], p[i + 4]);
        i += 4;
      } else if (p[i + 1] == 5 && i + 2 < p.size()) {
        char name[48];
        std::snprintf(name, sizeof name, "#%d", p[i + 2]);
        target = name;
        i += 2;
      }
    }
  }
}

// The pane's lines as cells; colours carry over from line to line as tmux writes them.
std::vector<std::vector<PaneCell>> ReadCapture(const std::string& text) {
  std::vector<std::vector<PaneCell>> rows(1);
  std::string fg = "default", bg = "default";
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      size_t j = i + 2;
      while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) ||
                                 text[j] == ';' || text[j] == ':')) {
        ++j;
      }
      if (j < text.size() && text[j] == 'm') ApplySgr(text.substr(i + 2, j - i - 2), fg, bg);
      i = j + 1;
      continue;
    }
    if (b == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    PaneCell cell;
    cell.Glyph = text.substr(i, n);
    cell.Foreground = fg;
    cell.Background = bg;
    rows.back().push_back(cell);
    i += n;
  }
  return rows;
}

struct DumpScreen {
  std::string Header;
  int CursorColumn = 0, CursorRow = 0;
  bool CursorShown = false;
  std::string Dac;
  std::vector<std::vector<std::string>> Glyphs;
  std::vector<std::vector<int>> Attributes;
};

bool ReadDump(const std::string& text, DumpScreen& dump) {
  std::stringstream ss(text);
  std::string line;
  if (!std::getline(ss, dump.Header)) return false;
  char shown[16] = {}, dac[16] = {};
  int mode = 0;
  if (std::sscanf(dump.Header.c_str(), "mode %d cursor %d,%d %15s dac %15s", &mode,
                  &dump.CursorColumn, &dump.CursorRow, shown, dac) != 5) {
    return false;
  }
  dump.CursorShown = std::strcmp(shown, "shown") == 0;
  dump.Dac = dac;
  for (int r = 0; r < 25; ++r) {
    if (!std::getline(ss, line)) return false;
    dump.Glyphs.push_back(SplitUtf8(line));
  }
  for (int r = 0; r < 25; ++r) {
    if (!std::getline(ss, line)) return false;
    std::vector<int> attrs;
    for (size_t c = 0; c + 1 < line.size(); c += 2) {
      attrs.push_back(static_cast<int>(std::strtol(line.substr(c, 2).c_str(), nullptr, 16)));
    }
    dump.Attributes.push_back(attrs);
  }
  return true;
}

std::string ExpectedColour(const DumpScreen& dump, int colour) {
  if (dump.Dac == "black") return "0,0,0";
  const int* c = kStartupColours[colour & 15];
  return RgbName(c[0], c[1], c[2]);
}

// Whether a pane colour shows the expected "R,G,B": the same, or in the 256-colour palette an
// entry of the cube or grey ramp as near to it as any.
bool SameColour(const std::string& expected, const std::string& pane) {
  if (pane == expected) return true;
  int r, g, b, index;
  if (pane.empty() || pane[0] != '#' || std::sscanf(pane.c_str(), "#%d", &index) != 1 ||
      std::sscanf(expected.c_str(), "%d,%d,%d", &r, &g, &b) != 3 || index < 16 || index > 255) {
    return false;
  }
  static const int kLevels[6] = {0, 95, 135, 175, 215, 255};
  auto distance = [&](int i) {
    int er, eg, eb;
    if (i >= 232) {
      er = eg = eb = 8 + 10 * (i - 232);
    } else {
      er = kLevels[(i - 16) / 36];
      eg = kLevels[((i - 16) / 6) % 6];
      eb = kLevels[(i - 16) % 6];
    }
    return (r - er) * (r - er) + (g - eg) * (g - eg) + (b - eb) * (b - eb);
  };
  int best = distance(16);
  for (int i = 17; i < 256; ++i) best = std::min(best, distance(i));
  return distance(index) == best;
}

bool Blank(const std::string& glyph) {
  return glyph == " " || glyph == "\xc2\xa0";
}

bool ReadFile(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool final = false, checkCursor = false;
  int originColumn = 0, originRow = 0, cursorX = 0, cursorY = 0, cursorFlag = 0;
  int showColumn = -1, showRow = -1;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cell") == 0 && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d,%d", &showColumn, &showRow) != 2) return 2;
    } else if (std::strcmp(argv[i], "--row") == 0 && i + 1 < argc) {
      showRow = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--final") == 0) {
      final = true;
    } else if (std::strcmp(argv[i], "--origin") == 0 && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d,%d", &originColumn, &originRow) != 2) return 2;
    } else if (std::strcmp(argv[i], "--cursor") == 0 && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d,%d,%d", &cursorX, &cursorY, &cursorFlag) != 3) return 2;
      checkCursor = true;
    } else {
      files.push_back(argv[i]);
    }
  }
  std::string captureText, dumpText;
  if (showRow >= 0 && files.size() == 1 && ReadFile(files[0], captureText)) {
    std::vector<std::vector<PaneCell>> pane = ReadCapture(captureText);
    if (static_cast<size_t>(showRow) >= pane.size()) return 1;
    const std::vector<PaneCell>& row = pane[showRow];
    if (showColumn < 0) {
      for (const PaneCell& cell : row) std::fputs(cell.Glyph.c_str(), stdout);
      std::fputs("\n", stdout);
      return 0;
    }
    if (static_cast<size_t>(showColumn) >= row.size()) return 1;
    const PaneCell& cell = row[showColumn];
    std::printf("%s %s %s\n", cell.Glyph.c_str(), cell.Foreground.c_str(), cell.Background.c_str());
    return 0;
  }
  if (files.size() != 2 || !ReadFile(files[0], captureText) || !ReadFile(files[1], dumpText)) {
    std::fprintf(stderr,
                 "usage: panediff [--final] [--origin C,R] [--cursor X,Y,SHOWN] CAPTURE DUMP\n");
    return 2;
  }
  DumpScreen dump;
  if (!ReadDump(dumpText, dump)) {
    std::fprintf(stderr, "panediff: %s is not a text dump\n", files[1]);
    return 2;
  }
  std::vector<std::vector<PaneCell>> pane = ReadCapture(captureText);
  bool colours = dump.Dac != "other";
  int rows = 25;
  if (final) {
    rows = 0;
    for (int r = 0; r < 25; ++r) {
      for (const std::string& g : dump.Glyphs[r]) {
        if (!Blank(g)) rows = r + 1;
      }
    }
  }
  int differences = 0;
  auto differ = [&](int column, int row, const std::string& what, const std::string& want,
                    const std::string& got) {
    if (++differences <= 12) {
      std::printf("cell %d,%d %s: dump %s, pane %s\n", column + 1, row + 1, what.c_str(),
                  want.c_str(), got.c_str());
    }
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < static_cast<int>(dump.Glyphs[r].size()); ++c) {
      const std::string& glyph = dump.Glyphs[r][c];
      int attr = c < static_cast<int>(dump.Attributes[r].size()) ? dump.Attributes[r][c] : 7;
      size_t pr = static_cast<size_t>(originRow + r), pc = static_cast<size_t>(originColumn + c);
      PaneCell got;
      bool present = pr < pane.size() && pc < pane[pr].size();
      if (present) got = pane[pr][pc];
      std::string background = ExpectedColour(dump, (attr >> 4) & 7);
      // A printed final screen leaves out trailing blanks on black.
      bool trimmable = final && Blank(glyph) && (attr & 0x70) == 0;
      if (trimmable && (!present || got.Background == "default") && Blank(got.Glyph)) continue;
      // A blinking glyph may be in its hidden phase.
      bool glyphOk = got.Glyph == glyph || (Blank(glyph) && Blank(got.Glyph)) ||
                     ((attr & 0x80) && Blank(got.Glyph) && !final);
      if (!glyphOk) differ(c, r, "glyph", glyph, present ? got.Glyph : "(nothing)");
      if (!colours) continue;
      if (!SameColour(background, got.Background))
        differ(c, r, "background", background, got.Background);
      std::string foreground = ExpectedColour(dump, attr & 15);
      if (!Blank(glyph) && !Blank(got.Glyph) && foreground != background &&
          !SameColour(foreground, got.Foreground)) {
        differ(c, r, "foreground", foreground, got.Foreground);
      }
    }
  }
  if (checkCursor && !final) {
    bool shown = cursorFlag != 0;
    if (shown != dump.CursorShown) {
      ++differences;
      std::printf("cursor: dump %s, pane %s\n", dump.CursorShown ? "shown" : "hidden",
                  shown ? "shown" : "hidden");
    } else if (shown && (cursorX != originColumn + dump.CursorColumn - 1 ||
                         cursorY != originRow + dump.CursorRow - 1)) {
      ++differences;
      std::printf("cursor: dump at %d,%d, pane at %d,%d\n", dump.CursorColumn, dump.CursorRow,
                  cursorX - originColumn + 1, cursorY - originRow + 1);
    }
  }
  if (differences > 12) std::printf("... %d differences in all\n", differences);
  if (!colours)
    std::printf("(the dump's Dac is neither the start-up one nor black: glyphs only)\n");
  return differences ? 1 : 0;
}
