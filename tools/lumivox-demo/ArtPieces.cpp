// Program-drawn pieces. Each is drawn on a canvas and encoded line by line, except the
// positioned piece, whose lines are escape sequences written out by hand: it places every
// part itself within the viewer's 16-row window.
#include "tools/lumivox-demo/ArtPieces.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "art/SgrText.h"
#include "platform/AnsiColours.h"
#include "tools/lumivox-demo/ArtMarkup.h"
#include "tools/lumivox-demo/Drawing.h"

namespace {

constexpr uint8_t kFull = 219, kLower = 220, kUpper = 223, kLight = 176, kMedium = 177, kDark = 178,
                  kDot = 250, kSquare = 254;

struct Random {
  uint32_t State;
  explicit Random(uint32_t seed) : State(seed) {}
  int Below(int n) {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return static_cast<int>(State % static_cast<uint32_t>(n));
  }
};

// The block letters of the logo, five rows each.
struct Letter {
  char Name;
  const char* Rows[5];
};
const Letter kLetters[] = {
    {'L', {"██     ", "██     ", "██     ", "██     ", "███████"}},
    {'U', {"██   ██", "██   ██", "██   ██", "██   ██", "▀█████▀"}},
    {'M', {"███▄ ▄███", "██▀███▀██", "██ ▀█▀ ██", "██     ██", "██     ██"}},
    {'I', {"██", "██", "██", "██", "██"}},
    {'V', {"██   ██", "██   ██", "▀█▄ ▄█▀", " ▀█▄█▀ ", "  ▀█▀  "}},
    {'O', {"▄█████▄", "██   ██", "██   ██", "██   ██", "▀█████▀"}},
    {'X', {"██   ██", "▀█▄ ▄█▀", "  ███  ", "▄█▀ ▀█▄", "██   ██"}},
};

const Letter& LetterOf(char c) {
  for (const Letter& l : kLetters) {
    if (l.Name == c) return l;
  }
  return kLetters[0];
}

// Draws a word in the block letters with a colour per row and a shadow; returns its width.
int BlockWord(ArtCanvas& canvas, const char* word, int left, int top, const uint8_t (&colours)[5]) {
  int x = left;
  for (int i = 0; word[i]; ++i) {
    const Letter& l = LetterOf(word[i]);
    int width = 0;
    for (int r = 0; r < 5; ++r) {
      std::string row = Utf8ToCp437(l.Rows[r]);
      width = std::max(width, static_cast<int>(row.size()));
      for (size_t k = 0; k < row.size(); ++k) {
        if (row[k] == ' ') continue;
        int cx = x + static_cast<int>(k), cy = top + r;
        Put(canvas, cx, cy, static_cast<uint8_t>(row[k]), colours[r]);
        // The shadow falls one cell right and down, onto empty cells only.
        if (Inside(canvas, cx + 1, cy + 1) && canvas.At(cx + 1, cy + 1).Glyph == ' ') {
          Put(canvas, cx + 1, cy + 1, kLight, Attr(8));
        }
      }
    }
    x += width + 2;
  }
  return x - 2 - left;
}

void Stars(ArtCanvas& c, int top, int bottom, int count, uint32_t seed) {
  Random random(seed);
  static const uint8_t kGlyphs[] = {kDot, kDot, '.', '+', '*', kSquare};
  static const uint8_t kColours[] = {8, 8, 7, 7, 15, 11};
  for (int i = 0; i < count; ++i) {
    int x = random.Below(c.Width), y = top + random.Below(bottom - top);
    if (c.At(x, y).Glyph != ' ') continue;
    int k = random.Below(6);
    Put(c, x, y, kGlyphs[k], Attr(kColours[random.Below(6)], (c.At(x, y).Attribute >> 4) & 7));
  }
}

std::string At(int row, int column) {
  char text[16];
  std::snprintf(text, sizeof text, "\x1b[%d;%dH", row, column);
  return text;
}

std::string Sgr(uint8_t attribute) {
  std::string sgr;
  AppendSgrForAttribute(sgr, attribute);
  return sgr;
}

DrawnArt Drawn(const char* name, const char* description, const ArtCanvas& c) {
  DrawnArt art;
  art.File.FileName = name;
  art.File.Description = description;
  art.File.Body = EncodeAnsi(c);
  art.Picture = c;
  return art;
}

std::string Repeat(uint8_t ch, int n) {
  return std::string(static_cast<size_t>(n), static_cast<char>(ch));
}

}  // namespace

DrawnArt MakeLogoPiece() {
  ArtCanvas c = BlankCanvas(79, 16);
  // Bars that fade out from the middle towards both edges.
  for (int x = 0; x < 79; ++x) {
    double d = std::abs(x - 39) / 39.0;
    uint8_t shade = d < 0.2 ? kFull : d < 0.45 ? kDark : d < 0.7 ? kMedium : kLight;
    Put(c, x, 1, shade, Attr(d < 0.45 ? 13 : 5));
    Put(c, x, 13, shade, Attr(d < 0.45 ? 9 : 1));
  }
  Stars(c, 2, 13, 40, 77);
  for (int y = 3; y < 10; ++y) Fill(c, 9, y, 62, 1, ' ', Attr(7));
  const uint8_t colours[5] = {Attr(15), Attr(11), Attr(3), Attr(9), Attr(1)};
  BlockWord(c, "LUMIVOX", 11, 3, colours);
  Centre(c, 10, "\xfa\xfa\xfa t h e   t e x t - m o d e   a r t   c o l l e c t i o n \xfa\xfa\xfa",
         Attr(13));
  Centre(c, 11, "sixteen rows at a time, on a VGA of your own", Attr(8));
  Text(c, 66, 14, "-lmvx '95", Attr(8));
  return Drawn("LOGO.ANS", "Lumivox logo", c);
}

DrawnArt MakeColourChart() {
  static const char* const kNames[8] = {"black", "blue",    "green", "cyan",
                                        "red",   "magenta", "brown", "grey"};
  ArtCanvas c = BlankCanvas(79, 22);
  Centre(c, 0, "T H E   S I X T E E N   C O L O U R S   O N   E I G H T", Attr(15));
  Text(c, 2, 2, "fg", Attr(8));
  for (int fg = 0; fg < 16; ++fg) {
    char label[4];
    std::snprintf(label, sizeof label, "%2d", fg);
    Text(c, 13 + fg * 4, 2, label, Attr(fg == 0 ? 8 : fg));
  }
  Text(c, 2, 3, "bg", Attr(8));
  for (int x = 12; x < 77; ++x) Put(c, x, 3, 196, Attr(8));
  for (int bg = 0; bg < 8; ++bg) {
    int y = 4 + bg * 2;
    char label[16];
    std::snprintf(label, sizeof label, "4%d %s", AnsiColourOfPc(bg), kNames[bg]);
    Text(c, 1, y, label, Attr(7));
    Put(c, 11, y, 179, Attr(8));
    Put(c, 11, y + 1, 179, Attr(8));
    for (int fg = 0; fg < 16; ++fg) {
      int x = 12 + fg * 4;
      Text(c, x, y, " Aa ", Attr(fg, bg));
      static const uint8_t kRamp[4] = {kFull, kDark, kMedium, kLight};
      for (int k = 0; k < 4; ++k) Put(c, x + k, y + 1, kRamp[k], Attr(fg, bg));
    }
  }
  Text(c, 1, 21, "ESC[1;3Xm = bright foreground X, ESC[4Xm = background X.  Blink: ESC[5m",
       Attr(8));
  return Drawn("COLOURS.ANS", "All colours, fg on bg", c);
}

// "The long way down": from the stars past a lighthouse into the sea, 230 lines.
DrawnArt MakeScroller() {
  constexpr int W = 79, H = 230, Sky = 40, Tower = 70, Sea = 150, Floor = 212;
  ArtCanvas c = BlankCanvas(W, H);
  Random random(4242);
  // Space and a ringed planet.
  Stars(c, 0, Sky, 160, 9);
  for (int y = 6; y < 20; ++y) {
    for (int x = 44; x < 72; ++x) {
      double dx = (x - 58) / 2.0, dy = y - 13;
      double d = std::sqrt(dx * dx + dy * dy);
      if (d < 6.2) {
        uint8_t shade = d < 3 ? kFull : d < 4.6 ? kDark : d < 5.6 ? kMedium : kLight;
        Put(c, x, y, shade, Attr(dx + dy < 0 ? 13 : 5));
      }
      double ring = std::abs((y - 13) - (x - 58) * 0.12);
      if (ring < 0.6 && std::abs(dx) > 5 && std::abs(dx) < 11) Put(c, x, y, 196, Attr(14));
    }
  }
  Text(c, 3, 3, "a long way down", Attr(15));
  Text(c, 3, 4, "scroll with Down, Page Down", Attr(8));
  // The sky: blue deepening upwards, clouds in shaded blocks.
  for (int y = Sky; y < Sea; ++y) {
    uint8_t bg = y < Sky + 8 ? 0 : 1;
    for (int x = 0; x < W; ++x) {
      uint8_t ch = ' ';
      if (y < Sky + 8) ch = (y - Sky) > (x * 7 + y * 3) % 9 ? kLight : ' ';
      Put(c, x, y, ch, Attr(1, bg));
    }
  }
  for (int cloud = 0; cloud < 9; ++cloud) {
    int cx = random.Below(W), cy = Sky + 10 + random.Below(Tower - Sky - 10);
    int w = 8 + random.Below(14);
    for (int dy = 0; dy < 3; ++dy) {
      int half = w / 2 - dy * 2 + (dy == 0 ? -2 : 0);
      for (int dx = -half; dx <= half; ++dx) {
        int edge = half - std::abs(dx);
        uint8_t ch = edge > 2 ? kFull : edge > 1 ? kDark : edge > 0 ? kMedium : kLight;
        Put(c, cx + dx, cy + dy, ch, Attr(dy == 2 ? 7 : 15, 1));
      }
    }
  }
  for (int i = 0; i < 6; ++i) Put(c, 10 + i * 9, Sky + 20 + (i * 5) % 11, 'v', Attr(0, 1));
  // The lighthouse: a beam, a lamp room, a striped tower on rocks.
  const int lx = 39;
  for (int x = 0; x < W; ++x) {
    int d = std::abs(x - lx);
    if (d < 4) continue;
    int spread = d / 8;
    for (int dy = -spread; dy <= spread; ++dy) {
      uint8_t shade = d < 14 ? kDark : d < 26 ? kMedium : kLight;
      Put(c, x, Tower + dy, shade, Attr(14, 1));
    }
  }
  Text(c, lx - 2, Tower - 3, "\xdc\xdb\xdc", Attr(4, 1));
  Text(c, lx - 3, Tower - 2, "\xdc\xdb\xdb\xdb\xdc", Attr(4, 1));
  Text(c, lx - 3, Tower - 1, "\xb3\xdb\xdb\xdb\xb3", Attr(14, 1));
  Text(c, lx - 3, Tower, "\xb3\xdb\xdb\xdb\xb3", Attr(15, 1));
  Text(c, lx - 3, Tower + 1, "\xb3\xdb\xdb\xdb\xb3", Attr(14, 1));
  Text(c, lx - 4, Tower + 2, "\xdf\xdf\xdf\xdf\xdf\xdf\xdf", Attr(8, 1));
  for (int y = Tower + 3; y < Sea - 6; ++y) {
    int half = 2 + (y - Tower) / 22;
    uint8_t stripe = ((y - Tower - 3) / 6) % 2 ? 4 : 7;
    for (int dx = -half; dx <= half; ++dx) {
      uint8_t ch = dx == -half ? kDark : dx == half ? kMedium : kFull;
      Put(c, lx + dx, y, ch, Attr(stripe == 4 ? 4 : 15, 1));
    }
    if ((y - Tower) % 17 == 8) Put(c, lx, y, kSquare, Attr(14, 0));
  }
  for (int y = Sea - 6; y < Sea; ++y) {
    int half = 6 + (y - (Sea - 6)) * 4;
    for (int dx = -half; dx <= half; ++dx) {
      int r = (dx * 7 + y * 13) % 5;
      // Rocks in one colour, shaded by glyph: a line changing colour every cell or two would
      // not fit the viewer's 255 characters.
      Put(c, lx + dx, y, r < 2 ? kFull : r < 4 ? kDark : kMedium, Attr(8, 1));
    }
  }
  Text(c, 58, Tower + 20, "the keeper", Attr(7, 1));
  Text(c, 58, Tower + 21, "never sleeps", Attr(7, 1));
  // The sea: waves at the top, bubbles and fish, darker with depth.
  for (int y = Sea; y < Floor; ++y) {
    for (int x = 0; x < W; ++x) {
      uint8_t ch = ' ';
      uint8_t fg = 3;
      if (y == Sea) ch = (x % 6 < 3) ? kUpper : kLower, fg = 11;
      if (y == Sea + 1) ch = (x % 6 == 4) ? '~' : ' ', fg = 11;
      Put(c, x, y, ch, Attr(fg, y < Sea + 30 ? 1 : 0));
    }
  }
  for (int y = Sea + 30; y < Sea + 37; ++y) {  // the light fades out below the surface water
    for (int x = 0; x < W; ++x) {
      int threshold = (x * 5 + y * 3) % 7;
      if (threshold < Sea + 37 - y) Put(c, x, y, y < Sea + 33 ? kMedium : kLight, Attr(1));
    }
  }
  for (int i = 0; i < 70; ++i) {
    int x = random.Below(W), y = Sea + 3 + random.Below(Floor - Sea - 4);
    Put(c, x, y, random.Below(3) ? 'o' : 248, Attr(y < Sea + 30 ? 11 : 3, y < Sea + 30 ? 1 : 0));
  }
  static const char* const kFish[] = {"><>", "<><", "><(((\xf8>", "<\xf8)))><"};
  static const uint8_t kFishColours[] = {14, 12, 10, 13, 11, 6};
  for (int i = 0; i < 16; ++i) {
    int y = Sea + 4 + i * 3 + random.Below(2);
    int x = 2 + random.Below(W - 12);
    Text(c, x, y, kFish[random.Below(4)], Attr(kFishColours[i % 6], y < Sea + 30 ? 1 : 0));
  }
  for (int depth = 0; depth < 6; ++depth) {
    char label[24];
    std::snprintf(label, sizeof label, "\xc4\xc4 %d m", depth * 10 + 10);
    int y = Sea + 5 + depth * 10;
    Text(c, 0, y, label, Attr(8, y < Sea + 30 ? 1 : 0));
  }
  // Seaweed, then the sand and a chest at the bottom.
  for (int i = 0; i < 10; ++i) {
    int x = 4 + i * 8 + random.Below(3), h = 4 + random.Below(7);
    for (int k = 0; k < h; ++k) Put(c, x + (k % 2), Floor - 1 - k, k % 2 ? '(' : ')', Attr(2));
  }
  for (int y = Floor; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      int r = (x * 31 + y * 17 + x * y) % 7;
      uint8_t ch = y == Floor ? kLower : r < 2 ? kDark : r < 4 ? kMedium : kLight;
      Put(c, x, y, ch, Attr(y == Floor ? 6 : (r % 2 ? 6 : 14), y == Floor ? 0 : 6));
    }
  }
  Text(c, 54, Floor - 3, "\xdc\xdc\xdc\xdc\xdc\xdc", Attr(6));
  Text(c, 54, Floor - 2, "\xdb\xcd\xcd\xfe\xcd\xdb", Attr(6));
  Put(c, 57, Floor - 2, kSquare, Attr(14));
  Text(c, 54, Floor - 1, "\xdb\xdb\xdb\xdb\xdb\xdb", Attr(6));
  Centre(c, Floor + 8, "  the bottom. press Esc to swim back up  ", Attr(15, 6));
  Centre(c, Floor + 10, " 230 lines ", Attr(0, 6));
  return Drawn("DESCENT.ANS", "A long way down", c);
}

DrawnArt MakePositionedPiece() {
  // Sixteen lines, each placing what it draws with ESC[row;colH inside the viewer's window;
  // every line leaves the cursor above the last row, so the viewer's line ends never scroll.
  const uint8_t desk = Attr(9, 1), title = Attr(0, 3), frame = Attr(15, 7), inner = Attr(0, 7),
                shadow = Attr(8, 0), bar = Attr(15, 0);
  std::vector<std::string> lines;
  // 1: the desk: the window cleared in blue, a pattern of dots, the title bar.
  std::string l = Sgr(desk) + "\x1b[2J";
  for (int row = 2; row <= 15; row += 2) {
    l += At(row, 3);
    for (int k = 0; k < 19; ++k) l += "\xfa\x1b[3C";
  }
  l += At(1, 1) + Sgr(title) + " \xf0 Lumivox Desk" + std::string(52, ' ') + "12:00 \xb3 \xfe ";
  l += At(1, 1);
  lines.push_back(l);
  // 2-8: a window drawn row by row, its shadow put in afterwards from a saved position.
  auto windowRow = [&](int row, int col, int width, const std::string& text, bool top,
                       bool bottom) {
    std::string s = At(row, col);
    s += Sgr(frame);
    if (top) {
      s += "\xda\xc4[\xfe]";
      s += Repeat(196, 3);
      s += text;
      s += Repeat(196, width - 9 - static_cast<int>(text.size()));
      s += "\xbf";
    } else if (bottom) {
      s += "\xc0";
      s += Repeat(196, width - 2);
      s += "\xd9";
    } else {
      s += "\xb3";
      s += Sgr(inner);
      s += text;
      s += std::string(width - 2 - text.size(), ' ');
      s += Sgr(frame);
      s += "\xb3";
    }
    if (!top) {  // the shadow right of the frame, drawn from a saved place
      s += "\x1b[s";
      s += Sgr(shadow);
      s += "\xb2\x1b[u";
    }
    if (bottom) {
      s += At(row + 1, col + 1);
      s += Sgr(shadow);
      s += Repeat(178, width);
    }
    return s + At(1, 1);
  };
  const char* const kNotes[] = {"Saved and restored:", " ESC[s keeps the place,",
                                " ESC[u goes back to it.", " Rows count from the",
                                " window's top."};
  for (int i = 0; i < 7; ++i) {
    std::string text = i == 0 || i == 6 ? " Notes " : kNotes[i - 1];
    lines.push_back(windowRow(3 + i, 6, 30, text, i == 0, i == 6));
  }
  // 9-13: a second window further right and lower, over the first one's corner.
  const char* const kKeys[] = {" Up/Down     one line", " PgUp/PgDn   a page", " Esc         back"};
  for (int i = 0; i < 5; ++i) {
    std::string text = i == 0 || i == 4 ? " Keys " : kKeys[i - 1];
    lines.push_back(windowRow(8 + i, 30, 30, text, i == 0, i == 4));
  }
  // 14: icons down the right edge, placed by moves: down, back, forward.
  l = At(3, 68) + Sgr(Attr(14, 1)) + "\xdb\xdb\x1b[1B\x1b[2D\xdf\xdf" + Sgr(Attr(7, 1)) +
      "\x1b[1B\x1b[4D" + "Art" + At(7, 68) + Sgr(Attr(10, 1)) + "\xdc\xdb\xdc\x1b[1B\x1b[3D" +
      "\xdf\xdb\xdf" + Sgr(Attr(7, 1)) + "\x1b[1B\x1b[4DMusic" + At(11, 68) + Sgr(Attr(12, 1)) +
      "\xfe\xfe\x1b[1B\x1b[2D\xfe\xfe" + Sgr(Attr(7, 1)) + "\x1b[1B\x1b[4DTrash" + At(1, 1);
  lines.push_back(l);
  // 15: a note scribbled with a saved place: the line is erased to its end first.
  l = At(15, 2) + Sgr(desk) + "\x1b[K" + Sgr(Attr(11, 1)) + "drawn by ESC[row;colH" + "\x1b[s" +
      At(14, 40) + Sgr(Attr(8, 1)) + "(and back again)" + "\x1b[u" + Sgr(Attr(11, 1)) +
      " inside the window" + At(1, 1);
  lines.push_back(l);
  // 16: the task bar on the last row, 79 columns so that nothing scrolls.
  l = At(16, 1) + Sgr(bar) + " " + Sgr(Attr(0, 2)) + " Start " + Sgr(bar) + " " + Sgr(Attr(0, 7)) +
      " Notes " + Sgr(bar) + " " + Sgr(Attr(0, 7)) + " Keys " + Sgr(bar) + std::string(56, ' ') +
      "\x1b[0m";
  lines.push_back(l);
  DrawnArt art;
  art.File.FileName = "DESK.ANS";
  art.File.Description = "A desk drawn in place";
  for (size_t i = 0; i < lines.size(); ++i) {
    art.File.Body += lines[i];
    if (i + 1 < lines.size()) art.File.Body += "\r\n";
  }
  art.File.Body += "\r\n";
  return art;
}
