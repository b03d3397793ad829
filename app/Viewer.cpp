// The art viewer: loading the file into the LineStore, the viewer screen (header art, rule and
// title, status bar), the 16-row window drawn through AnsiOutput, and the scrolling keys.
#include "app/Viewer.h"

#include <algorithm>
#include <string>

#include "app/BuiltinArt.h"
#include "app/Catalog.h"
#include "app/NavigationKeys.h"
#include "app/PieceData.h"
#include "app/ScreenLayout.h"
#include "console/AnsiInterpreter.h"
#include "console/AnsiOutput.h"
#include "console/ScreenCells.h"
#include "console/TextConsole.h"
#include "gfx/Blink.h"
#include "gfx/Palette.h"
#include "gfx/TextFont.h"
#include "machine/Classify.h"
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

constexpr char kContinues = 27;  // a line's last character, in a full-rows file

bool Continues(int16_t line) {
  const ShortString& l = *LineStore.Lines[line];
  return l.Length > 0 && l.Chars[l.Length - 1] == kContinues;
}

// The rows the lines make: one each, or with full rows a line and those that continue it (a
// last line that would go on ends its row all the same).
void FindRows(bool fullRows) {
  int16_t rows = 0;
  for (int16_t i = 1; i <= LineStore.Count; ++i) {
    if (i == 1 || !fullRows || !Continues(static_cast<int16_t>(i - 1))) {
      LineStore.RowStart[++rows] = i;
    }
  }
  LineStore.RowCount = rows;
  LineStore.RowStart[rows + 1] = static_cast<int16_t>(LineStore.Count + 1);
}

// The file's lines after its header line, up to a Ctrl-Z or the end, at most the store's
// capacity (the rest of a longer file is not read). Gives the header's markers.
HeaderMarks LoadLines(const ShortString& name) {
  TextFile file;
  Check(OpenTextFile(file, name), "opening", name);
  ShortString line;
  Check(ReadTextLine(file, line), "reading", name);  // the description header
  const HeaderMarks marks = ReadHeaderMarks(line);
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
  FindRows(marks.FullRows);
  return marks;
}

void ReleaseLines() {
  for (int16_t i = 1; i <= LineStore.Count; ++i) {
    HeapFreeString(LineStore.Lines[i]);
    LineStore.Lines[i] = nullptr;
  }
  LineStore.Count = 0;
  LineStore.RowCount = 0;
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

// What the markers ask of the VGA while the piece is shown: its own colours as the fade's
// target, its own font, 8-dot cells. Only a VGA has the Dac, the font loads and the clocking
// mode; another display shows the piece in its own colours and font.
bool OwnLook(const HeaderMarks& marks) {
  return AdapterType == 6 && !MonoDisplay &&
         (PieceLook.HasColours || PieceLook.HasFont || marks.EightDots);
}

void ShowInOwnLook(const HeaderMarks& marks) {
  if (!OwnLook(marks)) return;
  if (PieceLook.HasColours) UseTextColours(PieceLook.Colours);
  if (PieceLook.HasFont) LoadTextFont(PieceLook.Font, PieceLook.Glyphs);
  if (marks.EightDots) SetCellDots(8);
}

void ShowInVgaLook(const HeaderMarks& marks) {
  if (!OwnLook(marks)) return;
  if (PieceLook.HasFont) RestoreTextFont();
  if (marks.EightDots) SetCellDots(9);
}

void BuildScreen(const ShortString& title, const HeaderMarks& marks) {
  const bool ice = marks.IceColours;
  BlackPalette();
  UseStartupPalette();
  ShowInOwnLook(marks);
  DrawViewerHeader();
  DrawStatusBar();
  DrawTitle(title);
  // Text before any colour sequence of the file's own is white on black.
  SetBackground(0);
  SetForeground(15);
  if (ice) SetBlinking(false);  // bright backgrounds while the file is shown
  FadeIn();
  SetTextWindow(kWindow.Left, kWindow.Top, kWindow.Right, kWindow.Bottom);
  HoldWrapAtRightEdge(marks.Column80);
  AnsiInterpreter.GlyphSequences = marks.ControlGlyphs;
}

// A row: its line, or its lines one after the other without the ESC that continues each.
void DrawRow(int16_t row) {
  const int16_t end = LineStore.RowStart[row + 1];
  for (int16_t i = LineStore.RowStart[row]; i < end; ++i) {
    std::string_view text = View(*LineStore.Lines[i]);
    if (i + 1 < end) text.remove_suffix(1);
    AnsiWrite(text);
  }
}

// The rows bottom - 15 to bottom that exist. The clearing uses whatever attribute the last
// drawing left, and the last row gets no line end so that the window does not scroll.
void DrawWindow(int16_t bottom) {
  ClearWindow();
  int16_t first = std::max<int16_t>(1, bottom - kPageLines);
  int16_t last = std::min(bottom, LineStore.RowCount);
  for (int16_t i = first; i <= last; ++i) {
    DrawRow(i);
    if (i != last) AnsiWrite("\r\n");
  }
}

// The new bottom line for a key, or the old one when the key moves nothing.
int16_t MovedBottom(uint8_t key, int16_t bottom) {
  int16_t n = LineStore.RowCount;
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
  const HeaderMarks marks = LoadLines(name);
  ReadPieceData(name, marks.OwnPalette, marks.OwnFont);
  BuildScreen(title, marks);
  int16_t bottom = LineStore.RowCount >= kPageLines ? kWindowRows : LineStore.RowCount;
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
  HoldWrapAtRightEdge(false);
  AnsiInterpreter.GlyphSequences = false;
  ShowInVgaLook(marks);
  if (marks.IceColours) SetBlinking(true);
  HideCursor();
  UseStartupPalette();
  ReleaseLines();
}
