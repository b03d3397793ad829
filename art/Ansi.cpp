// Reading ANSI art (and plain code page 437 text) into a canvas, as the art was drawn for: a
// cursor over a grid of the piece's width that wraps at once after the last column, the control
// characters DOS acts on, and the escape sequences art uses. Anything else is ignored and noted.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "art/AnsiParser.h"
#include "art/ArtReader.h"

namespace {

constexpr uint8_t kBlank = 0x20;
constexpr int kScreenRows = 25;
constexpr int kTallestScreen = 50;  // the VGA's 50-line text mode

// SGR numbers colours red, green, yellow, blue...; the VGA's attribute blue, green, cyan, red...
constexpr int kVgaColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The colours and modes SGR sets, from which each drawn cell's attribute is made.
struct Graphics {
  int Foreground = 7, Background = 0;
  bool Bold = false, Blink = false, Inverse = false, Concealed = false;
  bool BrightForeground = false, BrightBackground = false;  // 90-97, 100-107

  // Inverse swaps the two colours and leaves the intensity and blink bits where they are.
  uint8_t Attribute() const {
    int fg = kVgaColour[Inverse ? Background : Foreground];
    int bg = kVgaColour[Inverse ? Foreground : Background];
    if (Concealed) fg = bg;
    fg |= Bold || BrightForeground ? 8 : 0;
    bg |= Blink || BrightBackground ? 8 : 0;
    return static_cast<uint8_t>((bg << 4) | fg);
  }
};

struct Cursor {
  int Column = 0, Row = 0;
};

// The reader's whole state: the canvas and what writes to it.
struct AnsiReader {
  AnsiReader(ArtCanvas& canvas, int maxRows) : Canvas(canvas), MaxRows(maxRows) {}

  ArtCanvas& Canvas;
  int MaxRows;  // rows the canvas may grow to
  Cursor At, Saved;
  Graphics Sgr;
  uint8_t Attribute = 0x07;   // Sgr's, kept at hand for every glyph drawn
  uint8_t Previous = kBlank;  // the last glyph drawn, for REP
  bool RowsCut = false;
  int Clears = 0;  // clears of the screen that blanked something drawn
  int ScreenTop = 0, ScreenRows = kScreenRows;
  int ControlStrings = 0;  // DCS, OSC, ...: sixel pictures, terminal fonts, titles
  int TrueColours = 0;     // 24-bit colour sequences, shown in the SGR colours written beside them
  std::set<std::string> Ignored;

  // The row exists (grown with blanks) and is inside the limit.
  bool MakeRow(int row) {
    if (row >= MaxRows) {
      RowsCut = true;
      return false;
    }
    if (row >= Canvas.Height) {
      Canvas.Height = row + 1;
      Canvas.Cells.resize(static_cast<size_t>(Canvas.Height) * Canvas.Width, ArtCell{});
    }
    return true;
  }

  void Draw(uint8_t glyph) {
    if (At.Row < Canvas.Height || MakeRow(At.Row)) {
      Canvas.Cells[static_cast<size_t>(At.Row) * Canvas.Width + At.Column] = {glyph, Attribute};
    }
    Previous = glyph;
    // The cursor wraps as soon as the last column is written, as DOS's console does.
    if (++At.Column >= Canvas.Width) {
      At.Column = 0;
      LineDown(1);
    }
  }

  // Going down past the screen's last row scrolls it: the screen's top follows the lowest row
  // the cursor has reached, and absolute positions count from there, as on a terminal whose
  // scrolled-off rows stay in the picture above. Art that never scrolls keeps its top at row 1.
  void LineDown(int rows) {
    At.Row = std::min(At.Row + rows, MaxRows);
    ScreenTop = std::max(ScreenTop, At.Row - (ScreenRows - 1));
  }

  // An absolute row (from 1) on the screen; a row beyond the 25th makes the screen as tall
  // (art for the 43- and 50-line modes positions that far).
  // Rows past the 50th are the 50th, as the console keeps the cursor on its screen.
  int ScreenRow(int row) {
    row = std::min(std::max(1, row), kTallestScreen);
    ScreenRows = std::max(ScreenRows, row);
    return std::min(ScreenTop + row - 1, MaxRows);
  }

  // Moving down without a line feed stops at the screen's last row, as on the console: only
  // line feeds and the wrap scroll.
  void CursorDown(int rows) {
    const int bottom = std::max(At.Row, ScreenTop + ScreenRows - 1);
    At.Row = std::min({At.Row + rows, bottom, MaxRows});
  }

  // Blank cells [from, to) of a row in the current colours; a row not yet drawn stays absent
  // while the blanks are plain.
  void Erase(int row, int from, int to) {
    if (row >= Canvas.Height && (Attribute & 0xF0) == 0) return;
    if (from >= to || !MakeRow(row)) return;
    ArtCell blank{kBlank, Attribute};
    std::fill(&Canvas.At(from, row), &Canvas.At(from, row) + (to - from), blank);
  }

  void EraseDisplay(int mode) {
    const int w = Canvas.Width;
    // Below and above the cursor on the screen; the rows scrolled off it stay as they are.
    if (mode == 0) {
      Erase(At.Row, At.Column, w);
      const int bottom = std::max(Canvas.Height, ScreenTop + ScreenRows);
      for (int r = At.Row + 1; r < bottom; ++r) Erase(r, 0, w);
    } else if (mode == 1) {
      for (int r = ScreenTop; r < At.Row; ++r) Erase(r, 0, w);
      Erase(At.Row, 0, std::min(At.Column + 1, w));
    } else if (mode == 2) {
      // The screen is blank again and the cursor home, as ANSI.SYS leaves it: what was drawn
      // before (on the screen or scrolled off it) is gone, and the picture starts anew.
      if (Canvas.Height > 0) ++Clears;
      Canvas.Height = 0;
      Canvas.Cells.clear();
      At = Cursor();
      ScreenTop = 0;
      if ((Attribute & 0xF0) != 0) {  // a coloured clear colours the whole screen
        for (int r = 0; r < ScreenRows; ++r) Erase(r, 0, w);
      }
    }
  }

  void EraseLine(int mode) {
    const int w = Canvas.Width;
    if (mode == 0) Erase(At.Row, At.Column, w);
    if (mode == 1) Erase(At.Row, 0, std::min(At.Column + 1, w));
    if (mode == 2) Erase(At.Row, 0, w);
  }

  // Cells of the cursor's row from the cursor on move right (count > 0) or left, with blanks
  // coming in at the end: ICH and DCH.
  void ShiftRow(int count) {
    if (At.Row >= Canvas.Height) return;
    const int w = Canvas.Width;
    ArtCell* row = &Canvas.At(0, At.Row);
    const int n = std::min(std::abs(count), w - At.Column);
    if (count > 0) {
      std::copy_backward(row + At.Column, row + w - n, row + w);
      std::fill(row + At.Column, row + At.Column + n, ArtCell{kBlank, Attribute});
    } else {
      std::copy(row + At.Column + n, row + w, row + At.Column);
      std::fill(row + w - n, row + w, ArtCell{kBlank, Attribute});
    }
  }

  // Rows from the cursor's down move down (count > 0) or up, blank rows coming in: IL and DL.
  void ShiftRows(int count) {
    if (At.Row >= Canvas.Height) return;
    const size_t w = static_cast<size_t>(Canvas.Width);
    auto first = Canvas.Cells.begin() + static_cast<ptrdiff_t>(At.Row * w);
    const size_t rows = static_cast<size_t>(Canvas.Height - At.Row);
    const size_t n = std::min(static_cast<size_t>(std::abs(count)), rows);
    ArtCell blank{kBlank, Attribute};
    if (count > 0) {
      std::copy_backward(first, Canvas.Cells.end() - static_cast<ptrdiff_t>(n * w),
                         Canvas.Cells.end());
      std::fill(first, first + static_cast<ptrdiff_t>(n * w), blank);
    } else {
      std::copy(first + static_cast<ptrdiff_t>(n * w), Canvas.Cells.end(), first);
      std::fill(Canvas.Cells.end() - static_cast<ptrdiff_t>(n * w), Canvas.Cells.end(), blank);
    }
  }

  void SelectGraphics(const AnsiEvent& e) {
    SetGraphics(e);
    Attribute = Sgr.Attribute();
  }

  void SetGraphics(const AnsiEvent& e) {
    if (e.Count == 0) {
      Sgr = Graphics();
      return;
    }
    for (int i = 0; i < e.Count; ++i) {
      const int p = e.Parameter(i, 0);
      if (p == 0) {
        Sgr = Graphics();
      } else if (p == 1) {
        Sgr.Bold = true;
      } else if (p == 5 || p == 6) {
        Sgr.Blink = true;
      } else if (p == 7) {
        Sgr.Inverse = true;
      } else if (p == 8) {
        Sgr.Concealed = true;
      } else if (p == 22) {
        Sgr.Bold = false;
      } else if (p == 25) {
        Sgr.Blink = false;
      } else if (p == 27) {
        Sgr.Inverse = false;
      } else if (p == 28) {
        Sgr.Concealed = false;
      } else if (p >= 30 && p <= 37) {
        Sgr.Foreground = p - 30;
        Sgr.BrightForeground = false;
      } else if (p == 39) {
        Sgr.Foreground = 7;
        Sgr.BrightForeground = false;
      } else if (p >= 40 && p <= 47) {
        Sgr.Background = p - 40;
        Sgr.BrightBackground = false;
      } else if (p == 49) {
        Sgr.Background = 0;
        Sgr.BrightBackground = false;
      } else if (p >= 90 && p <= 97) {
        Sgr.Foreground = p - 90;
        Sgr.BrightForeground = true;
      } else if (p >= 100 && p <= 107) {
        Sgr.Background = p - 100;
        Sgr.BrightBackground = true;
        Canvas.IceColours = true;  // a bright background is what iCE colours are
      } else if (p == 38 || p == 48) {
        break;  // 256-colour and true-colour forms: their parameters follow; not for a VGA
      }
    }
  }

  void Ignore(const AnsiEvent& e) {
    std::string kind = "ESC[";
    if (e.Private) kind += static_cast<char>(e.Private);
    if (e.Intermediate) kind += static_cast<char>(e.Intermediate);
    kind += static_cast<char>(e.Byte);
    if (Ignored.size() < 8) Ignored.insert(kind);
  }

  void Sequence(const AnsiEvent& e) {
    const int n = std::max(1, e.Parameter(0, 1));  // a count of 0 means 1
    const int w = Canvas.Width;
    if (e.Private != 0 || e.Intermediate != 0) {
      if (e.Private == '?' && e.Parameter(0, 0) == 33 && (e.Byte == 'h' || e.Byte == 'l')) {
        if (e.Byte == 'h') Canvas.IceColours = true;
        return;
      }
      if (e.Byte != 'h' && e.Byte != 'l') Ignore(e);  // modes: nothing art relies on
      return;
    }
    switch (e.Byte) {
      case 'A':
        At.Row = std::max(0, At.Row - n);
        break;
      case 'B':
        CursorDown(n);
        break;
      case 'C':
        At.Column = std::min(w - 1, At.Column + n);
        break;
      case 'D':
        At.Column = std::max(0, At.Column - n);
        break;
      case 'E':
        CursorDown(n);
        At.Column = 0;
        break;
      case 'F':
        At.Row = std::max(0, At.Row - n);
        At.Column = 0;
        break;
      case 'G':
        At.Column = std::min(w, n) - 1;
        break;
      case 'H':
      case 'f':
        At.Row = ScreenRow(e.Parameter(0, 1));
        At.Column = std::min(std::max(1, e.Parameter(1, 1)), w) - 1;
        break;
      case 'd':
        At.Row = ScreenRow(n);
        break;
      case 'J':
        EraseDisplay(e.Parameter(0, 0));
        break;
      case 'K':
        EraseLine(e.Parameter(0, 0));
        break;
      case 'X':
        Erase(At.Row, At.Column, std::min(w, At.Column + n));
        break;
      case '@':
        ShiftRow(n);
        break;
      case 'P':
        ShiftRow(-n);
        break;
      case 'L':
        ShiftRows(n);
        break;
      case 'M':
        ShiftRows(-n);
        break;
      case 'm':
        SelectGraphics(e);
        break;
      case 's':
        Saved = At;
        break;
      case 'u':
        At = Saved;
        break;
      case 'b':  // repeat the last glyph, up to the rest of the canvas
        for (int i = 0; i < std::min(n, w * 2) && !RowsCut; ++i) Draw(Previous);
        break;
      case 'h':
      case 'l':
        break;
      case 't':  // ESC[0;R;G;Bt and ESC[1;R;G;Bt: a 24-bit background or foreground
        if (e.Count == 4 && e.Parameter(0, 0) <= 1) {
          ++TrueColours;
        } else {
          Ignore(e);
        }
        break;
      default:
        Ignore(e);
        break;
    }
  }

  void Control(uint8_t c) {
    switch (c) {
      case 0x00:  // NUL: a blank, as the screen shows it
        Draw(kBlank);
        break;
      case 0x08:
        At.Column = std::max(0, At.Column - 1);
        break;
      case 0x09:
        At.Column = std::min(Canvas.Width - 1, (At.Column / 8 + 1) * 8);
        break;
      case 0x0A:  // art is written with LF alone as often as with CR LF: a new line either way
        LineDown(1);
        At.Column = 0;
        break;
      case 0x0D:
        At.Column = 0;
        break;
      default:  // the other control characters are glyphs (art uses BEL's bullet, for one)
        Draw(c);
        break;
    }
  }
};

int CanvasWidth(const SauceRecord& sauce, std::vector<std::string>& notes) {
  // SAUCE's width counts for character art (data type 1) in ASCII, ANSI and ANSiMation.
  if (!sauce.Present || sauce.DataType != 1 || sauce.FileType > 2 || sauce.TInfo1 == 0) {
    return 80;
  }
  if (sauce.TInfo1 > kArtMaxColumns) {
    notes.push_back("SAUCE width " + std::to_string(sauce.TInfo1) + " cut to " +
                    std::to_string(kArtMaxColumns) + " columns");
    return kArtMaxColumns;
  }
  return sauce.TInfo1;
}

}  // namespace

bool ReadAnsiArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                 std::string& reason) {
  canvas = ArtCanvas();
  canvas.Width = CanvasWidth(sauce, canvas.Notes);
  canvas.IceColours = sauce.Present && sauce.IceColours();
  const size_t end =
      sauce.Present || !sauce.Fault.empty() ? std::min(sauce.ContentEnd, size) : size;
  AnsiReader reader(canvas, static_cast<int>(std::min<size_t>(
                                kArtMaxRows, kArtMaxCells / static_cast<size_t>(canvas.Width))));
  AnsiParser parser;
  size_t at = 0;
  for (; at < end; ++at) {
    const uint8_t b = data[at];
    if (parser.State == AnsiParserState::Ground) {
      if (b >= 0x20) {  // the most of any art: glyphs, straight onto the canvas
        reader.Draw(b);
        continue;
      }
      if (b == 0x1A) break;  // DOS's end of file
    }
    const AnsiEvent* fed = FeedAnsiParser(parser, b);
    if (fed == nullptr) continue;
    const AnsiEvent& event = *fed;
    switch (event.Kind) {
      case AnsiEventKind::Print:
        reader.Draw(event.Byte);
        break;
      case AnsiEventKind::Control:
        reader.Control(event.Byte);
        break;
      case AnsiEventKind::Csi:
        reader.Sequence(event);
        break;
      case AnsiEventKind::Escape:
        if (event.Byte == '7') reader.Saved = reader.At;
        if (event.Byte == '8') reader.At = reader.Saved;
        break;
      case AnsiEventKind::ControlString:
        ++reader.ControlStrings;
        break;
      case AnsiEventKind::None:
        break;
    }
  }
  if (AnsiParserInsideSequence(parser)) canvas.Notes.push_back("ends inside an escape sequence");
  if (at + 1 < end) {
    canvas.Notes.push_back("text after a Ctrl-Z left out (" + std::to_string(end - at - 1) +
                           " bytes)");
  }
  if (reader.Clears > 0) {
    canvas.Notes.push_back("the screen is cleared (" + std::to_string(reader.Clears) +
                           " times): the picture is what the last clear left");
  }
  if (reader.RowsCut) {
    canvas.Notes.push_back("cut at " + std::to_string(reader.MaxRows) + " rows");
  }
  if (reader.ControlStrings > 0) {
    canvas.Notes.push_back(std::to_string(reader.ControlStrings) +
                           " control strings (sixel pictures, terminal fonts, titles) left out");
  }
  if (reader.TrueColours > 0) {
    canvas.Notes.push_back("24-bit colours shown in the 16 colours the file gives beside them");
  }
  if (!reader.Ignored.empty()) {
    std::string list;
    for (const std::string& kind : reader.Ignored) list += (list.empty() ? "" : " ") + kind;
    canvas.Notes.push_back("sequences ignored: " + list);
  }
  if (canvas.Height == 0) {
    reason = "no text";
    return false;
  }
  return true;
}
