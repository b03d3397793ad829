// Cell drawing and the ANSI encoding of a canvas.
#include "tools/lumivox-demo/Canvas.h"

#include <cstdio>
#include <cstdlib>

namespace {

// PC colour number to the ANSI colour digit (the reverse of the viewer's table).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// Every cell starts as a space with attribute 0x07, so a row that is never drawn on encodes as a
// bare CR LF.
Canvas::Canvas(int width, int height)
    : Width(width), Height(height), Cells(static_cast<size_t>(width) * height) {}

void Canvas::Put(int x, int y, uint8_t ch, uint8_t attribute) {
  // At does no range check, so this test is what lets Text, Fill and Box run past the edges.
  if (!Inside(x, y)) return;
  At(x, y) = {ch, attribute};
}

void Canvas::Text(int x, int y, std::string_view cp437, uint8_t attribute) {
  for (size_t i = 0; i < cp437.size(); ++i) {
    Put(x + static_cast<int>(i), y, static_cast<uint8_t>(cp437[i]), attribute);
  }
}

void Canvas::Centre(int y, std::string_view cp437, uint8_t attribute) {
  // Text wider than the canvas loses both ends: 14 characters on 10 columns start at column -2.
  Text((Width - static_cast<int>(cp437.size())) / 2, y, cp437, attribute);
}

void Canvas::Fill(int x, int y, int w, int h, uint8_t ch, uint8_t attribute) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) Put(i, j, ch, attribute);
  }
}

void Canvas::Box(int x, int y, int w, int h, uint8_t attribute, bool doubleLines) {
  uint8_t hz = doubleLines ? 205 : 196, vt = doubleLines ? 186 : 179;
  for (int i = x + 1; i < x + w - 1; ++i) {
    Put(i, y, hz, attribute);
    Put(i, y + h - 1, hz, attribute);
  }
  for (int j = y + 1; j < y + h - 1; ++j) {
    Put(x, j, vt, attribute);
    Put(x + w - 1, j, vt, attribute);
  }
  Put(x, y, doubleLines ? 201 : 218, attribute);
  Put(x + w - 1, y, doubleLines ? 187 : 191, attribute);
  Put(x, y + h - 1, doubleLines ? 200 : 192, attribute);
  Put(x + w - 1, y + h - 1, doubleLines ? 188 : 217, attribute);
}

std::string SgrChange(int from, uint8_t to) {
  if (from == to) return "";
  bool bold = to & 8, blink = to & 0x80;
  int fg = to & 7, bg = (to >> 4) & 7;
  std::string params;
  auto add = [&params](int v) {
    if (!params.empty()) params += ';';
    params += std::to_string(v);
  };
  // Bold and blink are only taken away by a full reset, which drops the colours too, so the first
  // branch names them again. From 0x1F to 0x07 gives ESC[0m; from 0x07 to 0x1F needs no reset and
  // gives ESC[1;44m.
  bool reset = from < 0 || ((from & 8) && !bold) || ((from & 0x80) && !blink);
  if (reset) {
    add(0);
    if (bold) add(1);
    if (blink) add(5);
    if (fg != 7) add(30 + kPcToAnsi[fg]);
    if (bg != 0) add(40 + kPcToAnsi[bg]);
  } else {
    // The two attributes differ here, so at least one part is added; an empty list would make
    // ESC[m, which terminals take as a reset.
    if (bold && !(from & 8)) add(1);
    if (blink && !(from & 0x80)) add(5);
    if (fg != (from & 7)) add(30 + kPcToAnsi[fg]);
    if (bg != ((from >> 4) & 7)) add(40 + kPcToAnsi[bg]);
  }
  return "\x1b[" + params + "m";
}

std::string EncodeAnsi(const Canvas& canvas) {
  if (canvas.Width > kMaxArtWidth) {
    std::fprintf(stderr, "lumivox-demo: art of %d columns is wider than %d\n", canvas.Width,
                 kMaxArtWidth);
    std::exit(1);
  }
  std::string out;
  for (int y = 0; y < canvas.Height; ++y) {
    int end = canvas.Width;
    while (end > 0) {
      const Cell& c = canvas.At(end - 1, y);
      if (c.Char != ' ' || (c.Attribute & 0xF0) != 0) break;
      --end;
    }
    int current = -1;
    for (int x = 0; x < end; ++x) {
      const Cell& c = canvas.At(x, y);
      uint8_t wanted = c.Attribute;
      // A blank shows only its background: keep the foreground as it is to save bytes.
      if (c.Char == ' ' && current >= 0 && ((current ^ wanted) & 0xF0) == 0) wanted = current;
      out += SgrChange(current, wanted);
      // Keeps what the viewer was last told, not the cell's own attribute: after a 0x1F letter a
      // 0x17 space sends nothing, and a 0x17 letter after that must still cause a change.
      current = wanted;
      out += static_cast<char>(c.Char);
    }
    // A row with nothing to show leaves current at -1 and has no colours to put back.
    if (current >= 0 && current != 0x07) out += "\x1b[0m";
    out += "\r\n";
  }
  return out;
}
