// The art viewer: loading the file into the LineStore, the viewer screen (header art, rule and
// title, status bar), the 16-row window drawn through AnsiOutput, and the scrolling keys.
#include "app/Viewer.h"

#include <algorithm>
#include <string>

#include "app/BuiltinArt.h"
#include "app/Catalog.h"
#include "app/NavigationKeys.h"
#include "app/ScreenLayout.h"
#include "console/AnsiOutput.h"
#include "console/TextConsole.h"
#include "gfx/Blink.h"
#include "gfx/Palette.h"
#include "machine/CursorShape.h"
#include "platform/System.h"
#include "platform/TextFile.h"

LineStoreRecord LineStore;

namespace {

constexpr TextRectangle kWindow = kScreenLayout.ViewerWindow;
constexpr int16_t kWindowRows = kWindow.Rows();
constexpr int16_t kPageLines = kWindowRows - 1;  // one line of the old page stays in view
constexpr char kRuleChar = static_cast<char>(196);

// The file is loaded while the Dac is black: the report is written in the start-up colours, or
// it would be black on black on the screen that stays after the program.
void Check(uint16_t error, const char* what, const ShortString& name) {
  if (!error) return;
  ShowStartupPalette();
  RunError(error, (std::string(what) + " " + std::string(View(name))).c_str());
}

// The file's lines after its header line, up to a Ctrl-Z or the end, at most the store's
// capacity (the rest of a longer file is not read). Gives whether the header carries the iCE
// marker.
bool LoadLines(const ShortString& name) {
  TextFile file;
  Check(OpenTextFile(file, name), "opening", name);
  ShortString line;
  Check(ReadTextLine(file, line), "reading", name);  // the description header
  const bool ice = HasIceMarker(line);
  std::string place = "reading " + std::string(View(name));
  int16_t count = 0;
  for (;;) {
    bool atEnd = false;
    Check(TextFileAtEnd(file, atEnd), "reading", name);
    if (atEnd || count == kLineStoreCapacity) break;
    Check(ReadTextLine(file, line), "reading", name);
    LineStore.Lines[++count] = HeapCopyString(line, place.c_str());
    LineStore.Count = count;
  }
  Check(CloseTextFile(file), "closing", name);
  return ice;
}

void ReleaseLines() {
  for (int16_t i = 1; i <= LineStore.Count; ++i) {
    HeapFreeString(LineStore.Lines[i]);
    LineStore.Lines[i] = nullptr;
  }
  LineStore.Count = 0;
}

void WritePiece(uint8_t colour, std::string_view text) {
  SetForeground(colour);
  ConsoleWrite(text);
}

// Row 25: 79 characters in nine pieces, so that column 80 stays untouched and nothing scrolls.
void DrawStatusBar() {
  MoveCursor(1, 25);
  SetBackground(0);
  WritePiece(8, std::string(10, kRuleChar));
  WritePiece(15, "Lumivox v1.o3 Up/Dn/PgUp/PgDn ");
  WritePiece(8, "- ");
  WritePiece(15, "Scroll");
  WritePiece(8, std::string(6, kRuleChar));
  WritePiece(15, "Esc");
  WritePiece(8, "-");
  WritePiece(15, "Exit");
  WritePiece(8, std::string(17, kRuleChar));
}

// Row 8: the rule in dark grey (the status bar's last colour), the title in white centred on
// column 40. A title too long to centre is refused its position and follows the rule.
void DrawTitle(const ShortString& title) {
  MoveCursor(1, 8);
  ConsoleWrite(std::string(78, kRuleChar));
  int column = 40 - title.Length / 2;
  if (column >= 1) MoveCursor(static_cast<uint8_t>(column), 8);
  SetForeground(15);
  ConsoleWrite(View(title));
}

void BuildScreen(const ShortString& title, bool ice) {
  BlackPalette();
  UseStartupPalette();
  DrawViewerHeader();
  DrawStatusBar();
  DrawTitle(title);
  // Text before any colour sequence of the file's own is white on black.
  SetBackground(0);
  SetForeground(15);
  if (ice) SetBlinking(false);  // bright backgrounds while the file is shown
  FadeIn();
  SetTextWindow(kWindow.Left, kWindow.Top, kWindow.Right, kWindow.Bottom);
}

// The lines bottom - 15 to bottom that exist. The clearing uses whatever attribute the last
// drawing left, and the last line gets no line end so that the window does not scroll.
void DrawWindow(int16_t bottom) {
  ClearWindow();
  int16_t first = std::max<int16_t>(1, bottom - kPageLines);
  int16_t last = std::min(bottom, LineStore.Count);
  for (int16_t i = first; i <= last; ++i) {
    AnsiWrite(View(*LineStore.Lines[i]));
    if (i != last) AnsiWrite("\r\n");
  }
}

// The new bottom line for a key, or the old one when the key moves nothing.
int16_t MovedBottom(uint8_t key, int16_t bottom) {
  int16_t n = LineStore.Count;
  switch (key) {
    case kKeyUp:
      return bottom - kPageLines > 1 ? bottom - 1 : bottom;
    case kKeyDown:
      return bottom < n ? bottom + 1 : bottom;
    case kKeyPageUp:
      // Near the top (and in a file shorter than the window) it goes to the first page.
      return bottom - 2 * kPageLines >= 1 ? bottom - kPageLines : kWindowRows;
    case kKeyPageDown:
      if (bottom + kPageLines <= n) return bottom + kPageLines;
      return bottom < n ? n : bottom;
    default:
      return bottom;
  }
}

}  // namespace

void ViewArtFile(const ShortString& name, const ShortString& title) {
  const bool ice = LoadLines(name);
  BuildScreen(title, ice);
  int16_t bottom = LineStore.Count >= kPageLines ? kWindowRows : LineStore.Count;
  DrawWindow(bottom);
  for (;;) {
    uint8_t key = ReadNavigationKey();
    if (key == kKeyEsc) break;
    int16_t moved = MovedBottom(key, bottom);
    if (moved == bottom) continue;  // a key that changes nothing does not redraw
    bottom = moved;
    DrawWindow(bottom);
  }
  FadeOut();
  if (ice) SetBlinking(true);
  HideCursor();
  UseStartupPalette();
  ReleaseLines();
}
