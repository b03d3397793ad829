// Writing the final screen without allocating.
#include "host/terminal/TerminalFinalScreen.h"

#include <cstddef>
#include <cstdint>

#include "host/terminal/TerminalMode.h"
#include "platform/pc/Cp437.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Render.h"

namespace {

// Bytes gathered in a fixed buffer and written when it fills.
struct BufferedWriter {
  explicit BufferedWriter(int fd) : Fd(fd) {}
  int Fd;
  char Buffer[4096];
  size_t Used = 0;

  void Put(const char* data, size_t size) {
    if (Used + size > sizeof Buffer) Flush();
    for (size_t i = 0; i < size; ++i) Buffer[Used++] = data[i];
  }
  void Flush() {
    WriteAll(Fd, Buffer, Used);
    Used = 0;
  }
};

bool BlankCharacter(uint8_t ch) {
  return ch == ' ' || ch == 0 || ch == 255;
}

}  // namespace

void LeaveFinalScreen(int fd, ColourDepth depth) {
  if (!InTextMode()) return;
  const uint8_t* page = TextPage();
  const int columns = TextColumns();
  int rows = Pc.Bda[kBdaRowsMinusOne] + 1;
  const int capacity = static_cast<int>(sizeof Pc.TextMemory) / (2 * columns);
  if (rows > capacity) rows = capacity;
  int last = -1;
  for (int i = 0; i < rows * columns; ++i) {
    if (!BlankCharacter(page[i * 2])) last = i / columns;
  }
  BufferedWriter out(fd);
  for (int r = 0; r <= last; ++r) {
    const uint8_t* row = page + r * columns * 2;
    // Trailing blanks go, except those whose background shows.
    int end = columns;
    while (end > 0 && BlankCharacter(row[(end - 1) * 2]) && (row[(end - 1) * 2 + 1] & 0x70) == 0) {
      --end;
    }
    int previous = -1;
    for (int c = 0; c < end; ++c) {
      uint8_t ch = row[c * 2], attr = row[c * 2 + 1];
      if (attr != previous) {
        char sgr[64];
        size_t n = 0;
        for (char k : {'\x1b', '[', '0', ';'}) sgr[n++] = k;
        n += FormatColourParameters(sgr + n, WireColour(PaletteColourRgb(attr & 15), depth), false);
        sgr[n++] = ';';
        n += FormatColourParameters(sgr + n, WireColour(PaletteColourRgb((attr >> 4) & 7), depth),
                                    true);
        if (attr & 0x80) {
          sgr[n++] = ';';
          sgr[n++] = '5';
        }
        sgr[n++] = 'm';
        out.Put(sgr, n);
        previous = attr;
      }
      char glyph[4];
      out.Put(glyph, EncodeGlyph(glyph, Cp437ToUnicode(ch)));
    }
    if (previous != -1) out.Put("\x1b[0m", 4);
    out.Put("\r\n", 2);
  }
  out.Flush();
}
