// Reading ANSI art (and plain code page 437 text) into a canvas, as the art was drawn for: a
// cursor over a grid of the piece's width that wraps at once after the last column, the control
// characters DOS acts on, and the escape sequences art uses. Anything else is ignored and noted.
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "art/AnsiParser.h"
#include "art/AnsiPlayback.h"
#include "art/ArtPalette.h"
#include "art/ArtReader.h"
#include "art/ColourReduction.h"
#include "platform/AnsiColours.h"

namespace {

constexpr uint8_t kBlank = 0x20;
constexpr int kScreenRows = 25;
constexpr int kTallestScreen = 50;  // the VGA's 50-line text mode

// The DAC colour of a VGA colour number.
uint32_t VgaDacColour(int colour) {
  const uint8_t* c = kVgaTextPalette + colour * 3;
  return PackDacColour(c[0], c[1], c[2]);
}

// A colour of xterm's 256: 16-231 a 6x6x6 cube, 232-255 greys (0-15 are the SGR colours).
uint32_t XtermColour(int n) {
  static constexpr int kLevel[6] = {0, 95, 135, 175, 215, 255};
  if (n >= 232) {
    const int grey = 8 + 10 * (n - 232);
    return DacColourOf24(grey, grey, grey);
  }
  n -= 16;
  return DacColourOf24(kLevel[n / 36], kLevel[n / 6 % 6], kLevel[n % 6]);
}

// What a cell drawn now shows: its two colours and whether it blinks.
struct CellColours {
  uint32_t Foreground = 0, Background = 0;
  bool Blink = false;
};

// The colours and modes SGR sets, from which each drawn cell's attribute is made.
struct Graphics {
  int Foreground = 7, Background = 0;
  bool Bold = false, Blink = false, Inverse = false, Concealed = false;
  bool BrightForeground = false, BrightBackground = false;  // 90-97, 100-107
  // A free colour (PackDacColour) that 38 or 48 set (xterm's 256, 24-bit), else -1; the SGR
  // colour numbers above then do not count for that side.
  int64_t ForegroundFree = -1, BackgroundFree = -1;

  // Inverse swaps the two colours and leaves the intensity and blink bits where they are.
  uint8_t Attribute() const {
    int fg = PcColourOfAnsi(Inverse ? Background : Foreground);
    int bg = PcColourOfAnsi(Inverse ? Foreground : Background);
    if (Concealed) fg = bg;
    fg |= Bold || BrightForeground ? 8 : 0;
    bg |= Blink || BrightBackground ? 8 : 0;
    return static_cast<uint8_t>((bg << 4) | fg);
  }

  // The colours as the DAC shows them, with iCE colours (bit 3 of the background a bright
  // background) or without (a blink).
  CellColours Colours(bool ice) const {
    const uint8_t a = Attribute();
    const int64_t fgFree = Concealed ? (Inverse ? ForegroundFree : BackgroundFree)
                                     : (Inverse ? BackgroundFree : ForegroundFree);
    const int64_t bgFree = Inverse ? ForegroundFree : BackgroundFree;
    CellColours c;
    c.Foreground = fgFree >= 0 ? static_cast<uint32_t>(fgFree) : VgaDacColour(a & 15);
    c.Background =
        bgFree >= 0 ? static_cast<uint32_t>(bgFree) : VgaDacColour(ice ? a >> 4 : a >> 4 & 7);
    c.Blink = !ice && (a & 0x80) != 0;
    return c;
  }

  bool Free() const { return ForegroundFree >= 0 || BackgroundFree >= 0; }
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
  // Free colours (xterm's 256, 24-bit): FreeColours says some were set. A first reading counts
  // the colours the cells use (Counting), and a second draws them in the palette chosen from
  // that count (Palette).
  bool FreeColours = false;
  bool Counting = false;
  std::map<uint32_t, ColourUse> Uses;
  uint64_t Drawn = 0;  // glyphs drawn in the current colours, not yet counted
  const ReducedPalette* Palette = nullptr;
  bool PlainBlanks = true;  // the current background is black: blank rows need not be made
  // Set when a cell on the screen or the screen's place in the canvas changed: what a playback
  // watches to know a byte made a new frame.
  bool Changed = false;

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
      ArtCell& cell = Canvas.Cells[static_cast<size_t>(At.Row) * Canvas.Width + At.Column];
      const ArtCell drawn{glyph, Attribute};
      Changed |= cell != drawn;
      cell = drawn;
    }
    Previous = glyph;
    ++Drawn;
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
    const int top = std::max(ScreenTop, At.Row - (ScreenRows - 1));
    Changed |= top != ScreenTop;
    ScreenTop = top;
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
    if (row >= Canvas.Height && PlainBlanks) return;
    if (from >= to || !MakeRow(row)) return;
    if (Counting)
      Count(ColourUse{Sgr.Colours(Canvas.IceColours).Background, 0, uint64_t(to - from)});
    ArtCell blank{kBlank, Attribute};
    std::fill(&Canvas.At(from, row), &Canvas.At(from, row) + (to - from), blank);
    Changed = true;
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
      Changed |= Canvas.Height > 0 || ScreenTop > 0;
      Canvas.Height = 0;
      Canvas.Cells.clear();
      At = Cursor();
      ScreenTop = 0;
      if (!PlainBlanks) {  // a coloured clear colours the whole screen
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
    Changed = true;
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
    Changed = true;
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

  void Count(const ColourUse& use) {
    ColourUse& u = Uses[use.Colour];
    u.Colour = use.Colour;
    u.Foreground += use.Foreground;
    u.Background += use.Background;
  }

  // The glyphs drawn since the colours last changed, counted in those colours.
  void CountDrawn() {
    if (!Counting || Drawn == 0) return;
    const CellColours c = Sgr.Colours(Canvas.IceColours);
    Count(ColourUse{c.Foreground, Drawn, 0});
    Count(ColourUse{c.Background, 0, Drawn});
    Drawn = 0;
  }

  // The attribute of the current colours: the SGR numbers' own, or with a palette chosen for
  // free colours, its nearest entries (backgrounds among the first 8 without iCE colours).
  void MakeAttribute() {
    if (Palette == nullptr) {
      Attribute = Sgr.Attribute();
      if (Sgr.Free()) {
        // Only while the colours are counted: the palette's reading draws them.
        const CellColours c = Sgr.Colours(Canvas.IceColours);
        const int bg = NearestEntry(kVgaTextPalette, c.Background, Canvas.IceColours ? 16 : 8);
        Attribute = static_cast<uint8_t>((c.Blink ? 0x80 : 0) | bg << 4 |
                                         NearestEntry(kVgaTextPalette, c.Foreground, 16));
      }
      PlainBlanks = (Attribute & 0xF0) == 0;
      return;
    }
    const CellColours c = Sgr.Colours(Canvas.IceColours);
    const int bg = NearestEntry(Palette->Entries, c.Background, Canvas.IceColours ? 16 : 8);
    Attribute = static_cast<uint8_t>((c.Blink ? 0x80 : 0) | bg << 4 |
                                     NearestEntry(Palette->Entries, c.Foreground, 16));
    PlainBlanks = c.Background == 0;
  }

  void SelectGraphics(const AnsiEvent& e) {
    CountDrawn();
    SetGraphics(e);
    MakeAttribute();
  }

  // The free colour of 38 or 48 at parameter i (5;n or 2;r;g;b, after semicolons or colons);
  // i moves past what it used. -1 for an xterm colour below 16, which sets the SGR number
  // instead (in number), -2 when the form is not known.
  int64_t FreeColour(const AnsiEvent& e, int& i, int& number) {
    const bool colons = i + 1 < e.Count && e.Colon(i + 1);
    auto next = [&](int& value) {
      if (i + 1 >= e.Count || e.Colon(i + 1) != colons) return false;
      value = e.Parameter(++i, 0);
      return true;
    };
    int kind = 0;
    if (!next(kind)) return -2;
    if (kind == 5) {
      int n = 0;
      if (!next(n) || n > 255) return -2;
      if (n < 16) {
        number = n;
        return -1;
      }
      return XtermColour(n);
    }
    if (kind != 2) return -2;
    // With colons the colour space's number may stand first (38:2::r:g:b, 38:2:0:r:g:b).
    if (colons && i + 4 < e.Count && e.Colon(i + 4)) ++i;
    int r = 0, g = 0, b = 0;
    if (!next(r) || !next(g) || !next(b)) return -2;
    return DacColourOf24(std::min(r, 255), std::min(g, 255), std::min(b, 255));
  }

  void SetGraphics(const AnsiEvent& e) {
    if (e.Count == 0) {
      Sgr = Graphics();
      return;
    }
    for (int i = 0; i < e.Count; ++i) {
      if (e.Colon(i)) continue;  // a sub-parameter of a kind not known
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
        Sgr.ForegroundFree = -1;
      } else if (p == 39) {
        Sgr.Foreground = 7;
        Sgr.BrightForeground = false;
        Sgr.ForegroundFree = -1;
      } else if (p >= 40 && p <= 47) {
        Sgr.Background = p - 40;
        Sgr.BrightBackground = false;
        Sgr.BackgroundFree = -1;
      } else if (p == 49) {
        Sgr.Background = 0;
        Sgr.BrightBackground = false;
        Sgr.BackgroundFree = -1;
      } else if (p >= 90 && p <= 97) {
        Sgr.Foreground = p - 90;
        Sgr.BrightForeground = true;
        Sgr.ForegroundFree = -1;
      } else if (p >= 100 && p <= 107) {
        Sgr.Background = p - 100;
        Sgr.BrightBackground = true;
        Sgr.BackgroundFree = -1;
        Canvas.IceColours = true;  // a bright background is what iCE colours are
      } else if (p == 38 || p == 48) {
        // xterm's 256 colours and 24-bit colours: the first 16 of xterm's are the SGR colours
        // above, the others free colours for the palette.
        int number = 0;
        const int64_t free = FreeColour(e, i, number);
        if (free == -2) break;  // a form not known: its parameters are no SGR numbers
        if (free >= 0) FreeColours = true;
        if (p == 38) {
          Sgr.ForegroundFree = free;
          if (free == -1) Sgr.Foreground = number & 7, Sgr.BrightForeground = number >= 8;
        } else {
          Sgr.BackgroundFree = free;
          if (free == -1) Sgr.Background = number & 7, Sgr.BrightBackground = number >= 8;
          if (free == -1 && number >= 8) Canvas.IceColours = true;
        }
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
        if (e.Byte == 'h') {
          CountDrawn();
          Canvas.IceColours = true;
          MakeAttribute();
        }
        return;
      }
      if (e.Byte != 'h' && e.Byte != 'l') Ignore(e);  // modes: nothing art relies on
      return;
    }
    if (e.Colons != 0 && e.Byte != 'm') return;  // sub-parameters: no function art uses has them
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

// One byte of the text read into the reader's canvas; false at DOS's end of file (a Ctrl-Z
// outside a sequence), where the reading stops.
inline bool ReadByte(uint8_t b, AnsiReader& reader, AnsiParser& parser) {
  if (parser.State == AnsiParserState::Ground) {
    if (b >= 0x20) {  // the most of any art: glyphs, straight onto the canvas
      reader.Draw(b);
      return true;
    }
    if (b == 0x1A) return false;
  }
  const AnsiEvent* fed = FeedAnsiParser(parser, b);
  if (fed == nullptr) return true;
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
  return true;
}

// One reading of the text into the reader's canvas: where it stopped (a Ctrl-Z, or end).
size_t ReadText(const uint8_t* data, size_t end, AnsiReader& reader, AnsiParser& parser) {
  size_t at = 0;
  while (at < end && ReadByte(data[at], reader, parser)) ++at;
  reader.CountDrawn();
  return at;
}

// The palette for art in free colours: the colours its cells use, counted in a reading of
// their own (the canvas's untouched cells as black backgrounds).
ReducedPalette ChoosePalette(const uint8_t* data, size_t end, const SauceRecord& sauce, int maxRows,
                             bool& blinks) {
  ArtCanvas canvas;
  canvas.Width = CanvasWidth(sauce, canvas.Notes);
  canvas.IceColours = sauce.Present && sauce.IceColours();
  AnsiReader counter(canvas, maxRows);
  counter.Counting = true;
  AnsiParser parser;
  ReadText(data, end, counter, parser);
  std::vector<ColourUse> uses;
  for (const auto& [colour, use] : counter.Uses) uses.push_back(use);
  uint64_t untouched = 0;
  for (const ArtCell& cell : canvas.Cells) untouched += cell == ArtCell{};
  if (untouched > 0) uses.push_back(ColourUse{0, 0, untouched});
  std::sort(uses.begin(), uses.end(),
            [](const ColourUse& a, const ColourUse& b) { return a.Colour < b.Colour; });
  // The same colour counted twice (black above) counts once.
  std::vector<ColourUse> merged;
  for (const ColourUse& u : uses) {
    if (!merged.empty() && merged.back().Colour == u.Colour) {
      merged.back().Foreground += u.Foreground;
      merged.back().Background += u.Background;
    } else {
      merged.push_back(u);
    }
  }
  // A piece that blinks keeps bit 7 for the blink: its backgrounds have 8 entries.
  blinks =
      !canvas.IceColours && std::any_of(canvas.Cells.begin(), canvas.Cells.end(),
                                        [](const ArtCell& c) { return (c.Attribute & 0x80) != 0; });
  return PaletteForColours(merged, blinks);
}

}  // namespace

bool ReadAnsiArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                 std::string& reason) {
  canvas = ArtCanvas();
  canvas.Width = CanvasWidth(sauce, canvas.Notes);
  canvas.IceColours = sauce.Present && sauce.IceColours();
  const size_t end =
      sauce.Present || !sauce.Fault.empty() ? std::min(sauce.ContentEnd, size) : size;
  const int maxRows = static_cast<int>(
      std::min<size_t>(kArtMaxRows, kArtMaxCells / static_cast<size_t>(canvas.Width)));
  AnsiReader first(canvas, maxRows);
  std::optional<AnsiReader> second;
  AnsiParser parser;
  size_t at = ReadText(data, end, first, parser);
  // Free colours: read again in the 16 chosen for the colours the cells use.
  ReducedPalette palette;
  bool blinks = false;
  if (first.FreeColours) {
    palette = ChoosePalette(data, end, sauce, maxRows, blinks);
    canvas = ArtCanvas();
    canvas.Width = CanvasWidth(sauce, canvas.Notes);
    // More than 8 background entries are bright backgrounds, where nothing blinks.
    canvas.IceColours = (sauce.Present && sauce.IceColours()) || palette.BackgroundEntries > 8;
    second.emplace(canvas, maxRows);
    second->Palette = &palette;
    second->MakeAttribute();
    parser = AnsiParser();
    at = ReadText(data, end, *second, parser);
    if (!palette.Vga) {
      canvas.Palette.assign(palette.Entries, palette.Entries + 48);
      canvas.Notes.push_back("xterm 256-colour or 24-bit SGR: " + std::to_string(palette.Distinct) +
                             (palette.Exact ? " colours, kept exactly in its own palette"
                                            : " colours, reduced to the 16 that lose least"));
    }
  }
  const AnsiReader& reader = second ? *second : first;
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

// The playback: the same reader over the same bytes, a byte at a time. Free colours are drawn in
// the VGA's nearest, as the first reading does (the palette chosen from the whole piece would
// need it read to the end first).
struct AnsiPlaybackState {
  AnsiPlaybackState(const uint8_t* data, size_t size, const SauceRecord& sauce)
      : Data(data), Reader(Canvas, 0) {
    Canvas.Width = CanvasWidth(sauce, Canvas.Notes);
    Canvas.IceColours = sauce.Present && sauce.IceColours();
    End = sauce.Present || !sauce.Fault.empty() ? std::min(sauce.ContentEnd, size) : size;
    Reader.MaxRows = static_cast<int>(
        std::min<size_t>(kArtMaxRows, kArtMaxCells / static_cast<size_t>(Canvas.Width)));
    Reader.MakeAttribute();
  }

  // Rows far above the screen go, so that an endless stream keeps playing in bounded memory.
  void DropRows() {
    // Dropped in batches of at least as many rows as are kept, so that the moving is rare.
    const int drop = std::min(Reader.ScreenTop - kPlaybackKeptRows, Canvas.Height);
    if (drop <= kPlaybackKeptRows) return;
    Canvas.Cells.erase(Canvas.Cells.begin(),
                       Canvas.Cells.begin() + static_cast<ptrdiff_t>(drop) * Canvas.Width);
    Canvas.Height -= drop;
    Reader.ScreenTop -= drop;
    Reader.At.Row = std::max(0, Reader.At.Row - drop);
    Reader.Saved.Row = std::max(0, Reader.Saved.Row - drop);
    Dropped += drop;
  }

  const uint8_t* Data;
  size_t End = 0, At = 0;
  int64_t Dropped = 0;
  ArtCanvas Canvas;
  AnsiReader Reader;
  AnsiParser Parser;
};

AnsiPlayback::AnsiPlayback(const uint8_t* data, size_t size, const SauceRecord& sauce)
    : State(std::make_unique<AnsiPlaybackState>(data, size, sauce)) {}

AnsiPlayback::~AnsiPlayback() = default;

bool AnsiPlayback::Advance(size_t limit) {
  AnsiPlaybackState& s = *State;
  limit = std::min(limit, s.End);
  s.Reader.Changed = false;
  while (s.At < limit) {
    if (!ReadByte(s.Data[s.At], s.Reader, s.Parser)) {
      s.End = s.At;  // a Ctrl-Z: the piece ends here
      break;
    }
    ++s.At;
    if (s.Reader.Changed) {
      s.DropRows();
      return true;
    }
  }
  return false;
}

size_t AnsiPlayback::Offset() const {
  return State->At;
}

size_t AnsiPlayback::End() const {
  return State->End;
}

int AnsiPlayback::Width() const {
  return State->Canvas.Width;
}

bool AnsiPlayback::IceColours() const {
  return State->Canvas.IceColours;
}

int64_t AnsiPlayback::ScreenTop() const {
  return State->Dropped + State->Reader.ScreenTop;
}

void AnsiPlayback::Screen(int rows, std::vector<ArtCell>& cells) const {
  const ArtCanvas& c = State->Canvas;
  cells.assign(static_cast<size_t>(rows) * c.Width, ArtCell{});
  const int top = State->Reader.ScreenTop;
  const int last = std::min(c.Height, top + rows);
  if (last > top) {
    std::copy(c.Cells.begin() + static_cast<ptrdiff_t>(top) * c.Width,
              c.Cells.begin() + static_cast<ptrdiff_t>(last) * c.Width, cells.begin());
  }
}

const ArtCanvas& AnsiPlayback::Canvas() const {
  return State->Canvas;
}
