// Text dumps and the final screen.
#include "platform/pc/ScreenText.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/pc/AttributeMode.h"
#include "platform/pc/Cp437.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Render.h"

namespace {

const char* DacState() {
  bool black = true;
  for (auto& e : Pc.Vga.Dac) {
    if (e[0] || e[1] || e[2]) black = false;
  }
  if (black) return "black";
  if (std::memcmp(Pc.Vga.Dac, Pc.StartupDac, sizeof Pc.StartupDac) == 0) return "startup";
  return "other";
}

int Rows() {
  return InTextMode() ? Pc.Bda[kBdaRowsMinusOne] + 1 : 25;
}

}  // namespace

std::string DumpHeaderLine(int64_t nowMicros) {
  int column = 0, row = 0;
  CursorLocation(column, row);
  char line[128];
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

std::string FinalScreenText(bool colours) {
  std::string out;
  if (!InTextMode()) return out;
  const uint8_t* page = TextPage();
  int columns = TextColumns();
  int last = -1;
  for (int r = 0; r < Rows(); ++r) {
    for (int c = 0; c < columns; ++c) {
      uint8_t ch = page[(r * columns + c) * 2];
      if (ch != ' ' && ch != 0 && ch != 255) last = r;
    }
  }
  // SGR colours of the 16 text colours, through the current Dac (as the screen shows them).
  int previous = -1;
  for (int r = 0; r <= last; ++r) {
    int end = columns;
    while (end > 0) {
      uint8_t ch = page[(r * columns + end - 1) * 2];
      uint8_t attr = page[(r * columns + end - 1) * 2 + 1];
      bool blankBackground = (attr & 0x70) == 0;
      if ((ch == ' ' || ch == 0 || ch == 255) && (blankBackground || !colours)) {
        --end;
      } else {
        break;
      }
    }
    for (int c = 0; c < end; ++c) {
      uint8_t ch = page[(r * columns + c) * 2];
      uint8_t attr = page[(r * columns + c) * 2 + 1];
      if (colours && attr != previous) {
        auto rgb = [](int colour, char* buf, const char* lead) {
          uint32_t rgb = PaletteColourRgb(colour);
          std::snprintf(buf, 32, "%s;2;%u;%u;%u", lead, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
        };
        char fg[32], bg[32];
        rgb(attr & 15, fg, "38");
        rgb((attr >> 4) & 7, bg, "48");
        out += "\x1b[0;";
        out += fg;
        out += ';';
        out += bg;
        if (attr & 0x80) out += ";5";
        out += 'm';
        previous = attr;
      }
      AppendUtf8(out, Cp437ToUnicode(ch));
    }
    if (colours && previous != -1) {
      out += "\x1b[0m";
      previous = -1;
    }
    out += '\n';
  }
  return out;
}

void WriteFinalScreen(FILE* out) {
  std::string text = FinalScreenText(isatty(fileno(out)) != 0);
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  written = std::fflush(out) == 0 && written;
  // The exit code stays the program's; the lost screen is said on standard error.
  if (!written) {
    std::fprintf(stderr, "lumivox: cannot write the final screen to standard output: %s\n",
                 std::strerror(errno));
  }
}
