// Text dumps and the final screen.
#include "platform/pc/ScreenText.h"

#include <cstring>

#include "platform/Cp437.h"
#include "platform/pc/AttributeMode.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Render.h"

namespace {

const char* DacState() {
  bool black = true;
  for (auto& e : Pc.Vga.Dac) {
    if (e[0] || e[1] || e[2]) black = false;
  }
  // Tested before the comparison, so an all-black Dac reports black even if the start-up colours
  // were black too.
  if (black) return "black";
  if (std::memcmp(Pc.Vga.Dac, Pc.StartupDac, sizeof Pc.StartupDac) == 0) return "startup";
  return "other";
}

int Rows() {
  // The BIOS data area holds the row count less one: 24 stands for 25 rows.
  return InTextMode() ? Pc.Bda[kBdaRowsMinusOne] + 1 : 25;
}

// Codes 0 and 255 draw nothing in code page 437, just like the space.
bool BlankCharacter(uint8_t ch) {
  return ch == ' ' || ch == 0 || ch == 255;
}

}  // namespace

std::string DumpHeaderLine(int64_t nowMicros) {
  int column = 0, row = 0;
  CursorLocation(column, row);
  char line[128];
  // Column and row are counted from 0 and printed from 1; the time is cut to whole milliseconds.
  std::snprintf(line, sizeof line, "mode %d cursor %d,%d %s dac %s t=%lld numlock %s blink %s\n",
                Pc.Vga.Mode, column + 1, row + 1, CursorHidden() ? "hidden" : "shown", DacState(),
                static_cast<long long>(nowMicros / 1000),
                (Pc.Bda[kBdaKeyboardFlags] & kNumLockFlag) ? "on" : "off",
                BlinkEnabled() ? "on" : "off");
  return line;
}

std::string TextDump() {
  std::string out;
  const uint8_t* page = TextPage();
  int columns = TextColumns();
  for (int r = 0; r < 25; ++r) {
    // A cell is two bytes, character then attribute: with 80 columns, row 1 column 2 has its
    // character at 164 and its attribute at 165.
    for (int c = 0; c < columns; ++c) AppendUtf8(out, Cp437ToUnicode(page[(r * columns + c) * 2]));
    out += '\n';
  }
  static const char kHex[] = "0123456789ABCDEF";
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < columns; ++c) {
      uint8_t a = page[(r * columns + c) * 2 + 1];
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
    out += '\n';
  }
  return out;
}

void ComposeFinalScreen(FinalScreenSink& sink, bool colours) {
  if (!InTextMode()) return;
  const uint8_t* page = TextPage();
  const int columns = TextColumns();
  // No more rows than text memory holds, whatever the BIOS data area says.
  const int capacity = static_cast<int>(sizeof Pc.TextMemory) / (2 * columns);
  const int rows = Rows() < capacity ? Rows() : capacity;
  const TextLook look = DisplayTextLook(0);
  // Stays -1 on a blank screen, so that no line is written. Only characters count here: rows below
  // the last one with text are dropped even when their background is coloured.
  int last = -1;
  for (int i = 0; i < rows * columns; ++i) {
    if (!BlankCharacter(page[i * 2])) last = i / columns;
  }
  for (int r = 0; r <= last; ++r) {
    const uint8_t* row = page + r * columns * 2;
    // Trailing blanks go, except (in colour) those whose background or underline shows.
    int end = columns;
    // In colour a space of attribute 1Fh stays for its blue background, while one of 07h goes
    // unless it is underlined.
    while (end > 0 && BlankCharacter(row[(end - 1) * 2]) &&
           (!colours || ((row[(end - 1) * 2 + 1] & 0x70) == 0 &&
                         !TextCellUnderlined(row[(end - 1) * 2 + 1], look)))) {
      --end;
    }
    // SGR colours of the 16 text colours, through the current Dac (as the screen shows them).
    int previous = -1;
    for (int c = 0; c < end; ++c) {
      const uint8_t ch = row[c * 2], attr = row[c * 2 + 1];
      if (colours && attr != previous) {
        // Two colours of at most 19 bytes and the fixed parts come to 48 bytes. The leading 0
        // clears the underline and blink of the cell before.
        char sgr[64];
        size_t n = 0;
        for (char k : {'\x1b', '[', '0', ';'}) sgr[n++] = k;
        n += sink.FormatColour(sgr + n, PaletteColourRgb(attr & 15), false);
        sgr[n++] = ';';
        n += sink.FormatColour(sgr + n, PaletteColourRgb((attr >> 4) & 7), true);
        if (TextCellUnderlined(attr, look)) {
          sgr[n++] = ';';
          sgr[n++] = '4';
        }
        if (attr & 0x80) {
          sgr[n++] = ';';
          sgr[n++] = '5';
        }
        sgr[n++] = 'm';
        sink.Put(sgr, n);
        previous = attr;
      }
      char glyph[4];
      sink.Put(glyph, EncodeUtf8(glyph, Cp437ToUnicode(ch)));
    }
    // Resets before the line end, so that the background does not run on into the next line.
    // Without colours nothing was set and nothing is sent.
    if (previous != -1) sink.Put("\x1b[0m", 4);
    sink.Put(sink.LineEnd, sink.LineEndSize);
  }
  sink.Flush();
}

std::string FinalScreenText(bool colours) {
  // 24-bit colours into a string.
  struct StringSink : FinalScreenSink {
    std::string Text;
    void Put(const char* data, size_t size) override { Text.append(data, size); }
    size_t FormatColour(char* out, uint32_t rgb, bool background) override {
      // The bound of 20 is the 19 bytes allowed plus the terminating zero, which the composer's
      // next byte overwrites. The longest result, 48;2;255;255;255, takes 16.
      return static_cast<size_t>(std::snprintf(out, 20, "%s;2;%u;%u;%u", background ? "48" : "38",
                                               rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }
  } sink;
  ComposeFinalScreen(sink, colours);
  return sink.Text;
}
