// Drawing on an art canvas, and its ANSI text.
#include "tools/lumivox-demo/Drawing.h"

#include <cstdio>
#include <cstdlib>

#include "art/SgrText.h"

// Paints glyphs and colours into a grid of cells, then turns the grid into ANSI text. Callers
// start from a blank canvas and paint in order, later cells replacing earlier ones. Text, Fill and
// Box go through Put, which clips, so shapes may hang over an edge. EncodeAnsi reads the result
// row by row.
ArtCanvas BlankCanvas(int width, int height) {
  ArtCanvas canvas;
  canvas.Width = width;
  canvas.Height = height;
  canvas.Cells.assign(static_cast<size_t>(width) * height, ArtCell{' ', 0x07});
  return canvas;
}

bool Inside(const ArtCanvas& canvas, int x, int y) {
  return x >= 0 && y >= 0 && x < canvas.Width && y < canvas.Height;
}

void Put(ArtCanvas& canvas, int x, int y, uint8_t glyph, uint8_t attribute) {
  if (!Inside(canvas, x, y)) return;
  canvas.At(x, y) = {glyph, attribute};
}

void Text(ArtCanvas& canvas, int x, int y, std::string_view cp437, uint8_t attribute) {
  for (size_t i = 0; i < cp437.size(); ++i) {
    Put(canvas, x + static_cast<int>(i), y, static_cast<uint8_t>(cp437[i]), attribute);
  }
}

// An odd spare column goes to the right: 10 characters on 79 columns start at 34.
void Centre(ArtCanvas& canvas, int y, std::string_view cp437, uint8_t attribute) {
  Text(canvas, (canvas.Width - static_cast<int>(cp437.size())) / 2, y, cp437, attribute);
}

void Fill(ArtCanvas& canvas, int x, int y, int w, int h, uint8_t glyph, uint8_t attribute) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) Put(canvas, i, j, glyph, attribute);
  }
}

void Box(ArtCanvas& canvas, int x, int y, int w, int h, uint8_t attribute, bool doubleLines) {
  uint8_t hz = doubleLines ? 205 : 196, vt = doubleLines ? 186 : 179;
  for (int i = x + 1; i < x + w - 1; ++i) {
    Put(canvas, i, y, hz, attribute);
    Put(canvas, i, y + h - 1, hz, attribute);
  }
  for (int j = y + 1; j < y + h - 1; ++j) {
    Put(canvas, x, j, vt, attribute);
    Put(canvas, x + w - 1, j, vt, attribute);
  }
  Put(canvas, x, y, doubleLines ? 201 : 218, attribute);
  Put(canvas, x + w - 1, y, doubleLines ? 187 : 191, attribute);
  Put(canvas, x, y + h - 1, doubleLines ? 200 : 192, attribute);
  Put(canvas, x + w - 1, y + h - 1, doubleLines ? 188 : 217, attribute);
}

std::string EncodeAnsi(const ArtCanvas& canvas) {
  // Too wide a canvas ends the whole program, so callers get no error to handle.
  if (canvas.Width > kMaxArtWidth) {
    std::fprintf(stderr, "lumivox-demo: art of %d columns is wider than %d\n", canvas.Width,
                 kMaxArtWidth);
    std::exit(1);
  }
  std::string out;
  for (int y = 0; y < canvas.Height; ++y) {
    int end = canvas.Width;
    while (end > 0) {
      const ArtCell& c = canvas.At(end - 1, y);
      // The mask covers background and blink, so a blank of 0x17 stops the trim, while one of 0x0F
      // is dropped.
      if (c.Glyph != ' ' || (c.Attribute & 0xF0) != 0) break;
      --end;
    }
    // No attribute equals -1, so the first cell kept in a row sets its colours afresh.
    int current = -1;
    for (int x = 0; x < end; ++x) {
      const ArtCell& c = canvas.At(x, y);
      uint8_t wanted = c.Attribute;
      // A blank shows only its background: keep the foreground as it is to save bytes.
      if (c.Glyph == ' ' && current >= 0 && ((current ^ wanted) & 0xF0) == 0) wanted = current;
      // A blank of 0x17 after 0x1F differs only in foreground: 0x1F stays and nothing is written.
      if (wanted != current) AppendSgrForAttribute(out, wanted);
      current = wanted;
      out += static_cast<char>(c.Glyph);
    }
    // A row trimmed to nothing still has -1 here and becomes a bare CR LF.
    if (current >= 0 && current != 0x07) out += "\x1b[0m";
    out += "\r\n";
  }
  return out;
}
