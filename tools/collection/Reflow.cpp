// The reflow's search and the line drawer that checks it.
#include "tools/collection/Reflow.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "tools/collection/CellLook.h"
#include "tools/collection/SgrCodes.h"

namespace {

constexpr int kLast = kViewerColumns - 1;  // column 80, never written
constexpr int kInfinite = INT_MAX / 4;
constexpr int kLossSearchStates = 32;  // rows of more attributes are cut, not searched

bool Writable(uint8_t glyph) {
  switch (glyph) {
    case 7:   // the bell
    case 8:   // back space
    case 10:  // line feed
    case 12:  // clears the window
    case 13:  // ends the line
    case 26:  // ends the file
    case 27:  // begins a sequence
      return false;
    default:
      return true;
  }
}

int CursorForwardBytes(int n) {
  return n == 1 ? 3 : n < 10 ? 4 : 5;  // n < 80
}

std::string CursorForward(int n) {
  return n == 1 ? "\x1b[C" : "\x1b[" + std::to_string(n) + "C";
}

struct Option {
  uint8_t Glyph;
  int State;  // index into the row's attributes
};

enum class Step : uint8_t { None, Glyph, Forward, Blank };

struct Back {
  int32_t Cost = kInfinite;
  int16_t FromState = -1;
  int8_t FromColumn = -1;
  uint8_t FromLost = 0;
  Step How = Step::None;
  uint8_t Glyph = 0;
};

// One row's search.
struct RowSearch {
  bool Ice = false;
  ReflowMarks Marks;
  const BlankGlyphs* Blanks = &VgaBlankGlyphs();
  ArtCell Source[kViewerColumns];
  CellLook Look[kViewerColumns];  // how each source cell looks
  CellLook Want[kViewerColumns];  // what the line can show of it
  std::vector<uint8_t> States;    // the attributes the search may pass through; the last entry
                                  // stands for the unknown attribute of a first line
  std::vector<Option> Options;    // those of each column in turn
  int OptionsFrom[kViewerColumns + 1];  // where each column's begin in Options
  int Unknown = 0;
  std::vector<int> SgrBytes;        // (Unknown + 1) x Unknown: the change from one state to another
  std::vector<int> EndBytes;        // Unknown + 1: the change to the line end's attribute
  std::vector<uint8_t> Background;  // of each state
  std::vector<int> ByBackground[16];  // the states of each background colour
  // Cells from each column to the row's end that a clear in each colour would not show.
  // Indexed [column][colour], so that a column's 16 counts are made at once.
  uint8_t Unlike[kViewerColumns + 1][16];
  // From each column before the last, the cells of its run of blanks on black (to the last
  // column at most); 0 where the cell is none.
  int BlackRun[kViewerColumns];
  // Of each column: an erase to the end of the line in this colour shows all the rest alike,
  // or -1.
  int ClearColour[kViewerColumns];
  int16_t StateOf[256];  // index of an attribute in States, or -1

  int Sgr(int from, int to) const { return SgrBytes[static_cast<size_t>(from) * Unknown + to]; }
  const std::string& SgrText(int from, int to) const {
    static const std::string none;
    if (from == to) return none;
    return ShortestSgrChange(from == Unknown ? kUnknownAttribute : States[from], States[to]);
  }
  int ToLineEnd(int from) const { return EndBytes[from]; }
};

int AddState(RowSearch& s, uint8_t attribute) {
  if (s.StateOf[attribute] >= 0) return s.StateOf[attribute];
  s.StateOf[attribute] = static_cast<int16_t>(s.States.size());
  s.States.push_back(attribute);
  return static_cast<int>(s.States.size()) - 1;
}

void Prepare(RowSearch& s, const ArtCanvas& canvas, int y, int firstColumn,
             const ReflowMarks& marks, const BlankGlyphs& blanks) {
  s.Ice = canvas.IceColours;
  s.Marks = marks;
  s.Blanks = &blanks;
  for (int x = 0; x < kViewerColumns; ++x) {
    int cx = firstColumn + x;
    s.Source[x] = (cx < canvas.Width && y < canvas.Height) ? canvas.At(cx, y) : ArtCell{};
    CellLook look = LookOf(s.Source[x].Glyph, s.Source[x].Attribute, s.Ice, blanks);
    s.Look[x] = look;
    if (!look.Solid && (x == kLast || (!Writable(s.Source[x].Glyph) && !marks.ControlGlyphs))) {
      look = {true, 0, BackgroundOf(s.Source[x].Attribute, s.Ice), 0, false};
    }
    // With column 80 written after the rest, the search leaves it as the cleared window has it
    // unless an erase can show it.
    if (x == kLast && marks.Column80 && look.Colour >= 8 && !s.Ice) look = {true, 0, 0, 0, false};
    s.Want[x] = look;
  }
  s.States.clear();
  for (int16_t& i : s.StateOf) i = -1;
  AddState(s, kLineEndAttribute);
  for (int x = 0; x < kLast; ++x) {
    if (!s.Want[x].Solid) AddState(s, s.Source[x].Attribute);
  }
  // An attribute for each solid colour: a blank on it as background, or a full block in it.
  for (int x = 0; x < kViewerColumns; ++x) {
    if (!s.Want[x].Solid) continue;
    uint8_t c = s.Want[x].Colour;
    if (s.Ice || c < 8) {
      AddState(s, static_cast<uint8_t>(((c & 15) << 4) | 0x07));
    } else {
      AddState(s, c);
    }
  }
  s.Unknown = static_cast<int>(s.States.size());
  for (int colour = 0; colour < 16; ++colour) s.Unlike[kViewerColumns][colour] = 0;
  for (int x = kViewerColumns - 1; x >= 0; --x) {
    for (int colour = 0; colour < 16; ++colour) {
      s.Unlike[x][colour] = static_cast<uint8_t>(s.Unlike[x + 1][colour] + 1);
    }
    if (s.Want[x].Solid) --s.Unlike[x][s.Want[x].Colour];
  }
  for (int x = kLast - 1, run = 0; x >= 0; --x) {
    run = s.Unlike[x][0] == s.Unlike[x + 1][0] ? run + 1 : 0;
    s.BlackRun[x] = run;
  }
  s.BlackRun[kLast] = 0;
  for (int x = 0; x < kViewerColumns; ++x) {
    const bool clears = s.Want[x].Solid && s.Unlike[x][s.Want[x].Colour] == 0;
    s.ClearColour[x] = clears ? s.Want[x].Colour : -1;
  }
  s.Background.clear();
  for (auto& list : s.ByBackground) list.clear();
  for (uint8_t a : s.States) {
    s.ByBackground[BackgroundOf(a, s.Ice)].push_back(static_cast<int>(s.Background.size()));
    s.Background.push_back(BackgroundOf(a, s.Ice));
  }
  s.SgrBytes.assign(static_cast<size_t>(s.Unknown + 1) * s.Unknown, 0);
  s.EndBytes.assign(static_cast<size_t>(s.Unknown + 1), 0);
  for (int from = 0; from <= s.Unknown; ++from) {
    const uint8_t* lengths =
        ShortestSgrLengths(from == s.Unknown ? kUnknownAttribute : s.States[from]);
    int* bytes = &s.SgrBytes[static_cast<size_t>(from) * s.Unknown];
    for (int to = 0; to < s.Unknown; ++to) bytes[to] = from == to ? 0 : lengths[s.States[to]];
    s.EndBytes[from] = lengths[kLineEndAttribute];
  }
  // At most one option per state and column: room for all, so that none is a push.
  if (s.Options.size() < static_cast<size_t>(kLast) * s.Unknown) {
    s.Options.resize(static_cast<size_t>(kLast) * s.Unknown);
  }
  int n = 0;
  for (int x = 0; x < kLast; ++x) {
    s.OptionsFrom[x] = n;
    const CellLook& want = s.Want[x];
    if (!want.Solid) {
      // Every attribute bit shows in a glyph that is neither blank nor a full block.
      s.Options[n++] = {s.Source[x].Glyph, s.StateOf[s.Source[x].Attribute]};
      continue;
    }
    for (int i = 0; i < s.Unknown; ++i) {
      const uint8_t a = s.States[i];
      if (s.Background[i] == want.Colour) {
        s.Options[n++] = {32, i};
      } else if ((a & 15) == want.Colour && (s.Ice || !(a & 0x80)) && s.Blanks->FullBlock) {
        s.Options[n++] = {219, i};
      }
    }
  }
  s.OptionsFrom[kLast] = s.OptionsFrom[kViewerColumns] = n;
}

int Index(int x, int state, int lost, int states, int maxLost) {
  return (x * states + state) * (maxLost + 1) + lost;
}

struct Ending {
  int Cost = kInfinite;
  int Column = 0, State = 0, PathLost = 0;  // the path's end, from which the line ends
  int EraseState = -1;  // an erase to the end of the line in this attribute, or none
};

// The cheapest line losing at most maxLost cells; the cost of its bytes, or kInfinite.
// byLost, when given, gets the cheapest line for each number of lost cells. Made twice: for
// no losses, the search of every row, with the allowance a constant.
template <bool kLossless>
Ending RunWith(const RowSearch& s, int allowance, bool firstLine, std::vector<Back>& back,
               std::vector<Ending>* byLost) {
  const int maxLost = kLossless ? 0 : allowance;
  const int states = s.Unknown + 1;
  back.assign(static_cast<size_t>(kViewerColumns + 1) * states * (maxLost + 1), Back{});
  const int start = firstLine ? s.Unknown : 0;
  back[Index(0, start, 0, states, maxLost)].Cost = 0;
  const auto& unlike = s.Unlike;
  Ending best;
  if (byLost) byLost->assign(static_cast<size_t>(maxLost) + 1, Ending{});
  auto end = [&](const Ending& e, int lost) {
    if (e.Cost < best.Cost) best = e;
    if (byLost && e.Cost < (*byLost)[lost].Cost) (*byLost)[lost] = e;
  };
  auto relax = [&](int x, int state, int lost, int cost, int fx, int fs, int fl, Step how,
                   uint8_t glyph) {
    if (lost > maxLost) return;
    Back& b = back[Index(x, state, lost, states, maxLost)];
    if (cost < b.Cost) {
      b = {cost, static_cast<int16_t>(fs), static_cast<int8_t>(fx), static_cast<uint8_t>(fl), how,
           glyph};
    }
  };
  thread_local std::vector<std::pair<int, int>> reachable;  // (state, cost) at the column
  for (int x = 0; x < kViewerColumns; ++x) {
    // A glyph in an attribute that draws the cell as it is. A colour change costs at least 4
    // bytes, so where staying in an option's attribute is within 4 of the cheapest state no
    // change into it can be cheaper.
    // A column's costs are final once the search comes to it (every step goes right), so
    // without losses the states reached are listed once for both loops below.
    for (int l = 0; l <= maxLost && (kLossless || x < kLast); ++l) {
      int cheapest = kInfinite;
      reachable.clear();
      for (int st = 0; st < states; ++st) {
        const int cost = back[Index(x, st, l, states, maxLost)].Cost;
        if (cost >= kInfinite) continue;
        reachable.push_back({st, cost});
        cheapest = std::min(cheapest, cost);
      }
      if (reachable.empty() || x == kLast) continue;
      for (int i = s.OptionsFrom[x]; i < s.OptionsFrom[x + 1]; ++i) {
        const Option& o = s.Options[i];
        const int stay = back[Index(x, o.State, l, states, maxLost)].Cost;
        if (stay < kInfinite) {
          relax(x + 1, o.State, l, stay + 1, x, o.State, l, Step::Glyph, o.Glyph);
          if (stay <= cheapest + 4) continue;
        }
        for (auto [st, cost] : reachable) {
          if (st == o.State || cost + 4 >= stay) continue;
          relax(x + 1, o.State, l, cost + s.Sgr(st, o.State) + 1, x, st, l, Step::Glyph, o.Glyph);
        }
      }
    }
    // The colours an erase here may be in: those that lose no more cells than allowed.
    int clearColours[16], clears = 0;
    if (!kLossless) {
      for (int colour = 0; colour < 16; ++colour) {
        if (unlike[x][colour] <= maxLost) clearColours[clears++] = colour;
      }
    }
    auto from = [&](int st, int l, int cost) {
      // The row ends here: the rest is the cleared window.
      if (l + unlike[x][0] <= maxLost) {
        int c = cost + s.ToLineEnd(st);
        end({c, x, st, l, -1}, l + unlike[x][0]);
      }
      // An erase to the end of the line in some attribute. Without losses only a clear in
      // the colour of every cell from here on can do, so only when there is one.
      if (maxLost == 0) {
        if (s.ClearColour[x] >= 0) {
          for (int a : s.ByBackground[s.ClearColour[x]]) {
            end({cost + s.Sgr(st, a) + 3 + s.ToLineEnd(a), x, st, l, a}, l);
          }
        }
      } else {
        for (int i = 0; i < clears; ++i) {
          const int colour = clearColours[i];
          const int lost = l + unlike[x][colour];
          if (lost > maxLost) continue;
          for (int a : s.ByBackground[colour]) {
            end({cost + s.Sgr(st, a) + 3 + s.ToLineEnd(a), x, st, l, a}, lost);
          }
        }
      }
      if (x == kLast) return;
      // Stepping over cells: those that are not blanks on black are lost. Without losses a
      // step goes to the end of the run of blanks on black at once: a cursor forward costs
      // at most 5 bytes, so stopping short of the run's end never saves any.
      if (maxLost == 0) {
        if (const int k = s.BlackRun[x]; k > 0) {
          relax(x + k, st, l, cost + CursorForwardBytes(k), x, st, l, Step::Forward, 0);
        }
      } else {
        int stepLost = l;
        for (int k = 1; x + k <= kLast; ++k) {
          stepLost += unlike[x + k - 1][0] - unlike[x + k][0];
          if (stepLost > maxLost) break;
          relax(x + k, st, stepLost, cost + CursorForwardBytes(k), x, st, l, Step::Forward, 0);
        }
      }
      // A blank in the attribute in force, whatever the cell shows (a lost cell unless alike).
      if (st != s.Unknown && maxLost > l) {
        // A blank shows its background alone.
        const bool alike = s.Want[x].Solid && s.Want[x].Colour == s.Background[st];
        if (!alike) relax(x + 1, st, l + 1, cost + 1, x, st, l, Step::Blank, 32);
      }
    };
    if (kLossless) {
      for (auto [st, cost] : reachable) from(st, 0, cost);
      continue;
    }
    for (int st = 0; st < states; ++st) {
      for (int l = 0; l <= maxLost; ++l) {
        const int cost = back[Index(x, st, l, states, maxLost)].Cost;
        if (cost < kInfinite) from(st, l, cost);
      }
    }
  }
  return best;
}

Ending Run(const RowSearch& s, int maxLost, bool firstLine, std::vector<Back>& back,
           std::vector<Ending>* byLost = nullptr) {
  return maxLost == 0 ? RunWith<true>(s, 0, firstLine, back, byLost)
                      : RunWith<false>(s, maxLost, firstLine, back, byLost);
}

// The longest start of the shortest line that, ended there, fits in 255 bytes.
Ending CutWhereFull(const RowSearch& s, bool firstLine, const std::vector<Back>& back) {
  const int states = s.Unknown + 1;
  for (int x = kLast; x >= 0; --x) {
    Ending best;
    for (int st = 0; st < states; ++st) {
      const int cost = back[Index(x, st, 0, states, 0)].Cost;
      if (cost >= kInfinite) continue;
      const int total = cost + s.ToLineEnd(st);
      if (total <= static_cast<int>(kViewerLineBytes) && total < best.Cost) {
        best = {total, x, st, 0, -1};
      }
    }
    if (best.Cost < kInfinite) return best;
  }
  Ending nothing;  // unreachable: the empty line fits
  nothing.Cost = 0;
  nothing.State = firstLine ? s.Unknown : 0;
  return nothing;
}

std::string Line(const RowSearch& s, const Ending& end, int maxLost,
                 const std::vector<Back>& back) {
  const int states = s.Unknown + 1;
  std::string tail;
  if (end.EraseState >= 0) {
    tail = s.SgrText(end.State, end.EraseState) + "\x1b[K" +
           ShortestSgrChange(s.States[end.EraseState], kLineEndAttribute);
  } else if (end.State == s.Unknown || s.States[end.State] != kLineEndAttribute) {
    tail = ShortestSgrChange(end.State == s.Unknown ? kUnknownAttribute : s.States[end.State],
                             kLineEndAttribute);
  }
  // The steps back from the end, then written from the start.
  const Back* steps[kViewerColumns];
  int toState[kViewerColumns], toColumn[kViewerColumns];
  int n = 0;
  int x = end.Column, st = end.State, l = end.PathLost;
  while (x > 0) {
    const Back& b = back[Index(x, st, l, states, maxLost)];
    if (b.How == Step::None) return tail;  // unreachable: every entry but the start has a step
    steps[n] = &b;
    toState[n] = st;
    toColumn[n] = x;
    ++n;
    x = b.FromColumn;
    st = b.FromState;
    l = b.FromLost;
  }
  std::string line;
  line.reserve(kViewerLineBytes + tail.size());
  for (int i = n - 1; i >= 0; --i) {
    const Back& b = *steps[i];
    if (b.How == Step::Forward) {
      line += CursorForward(toColumn[i] - b.FromColumn);
    } else {
      line += s.SgrText(b.FromState, toState[i]);
      if (!Writable(b.Glyph) && s.Marks.ControlGlyphs) {
        line += ControlGlyphSequence(b.Glyph);
      } else {
        line += static_cast<char>(b.Glyph);
      }
    }
  }
  line += tail;
  return line;
}

// What a row's line is depends only on its 80 cells, the colour mode and whether it is a first
// line: art repeats rows (blank ones above all), so the lines of a canvas are kept by those.
struct RowMemo {
  const ArtCanvas* Canvas = nullptr;
  const ArtCell* Cells = nullptr;
  int Width = 0, Height = 0;
  ReflowMarks Marks;
  BlankGlyphs Blanks;
  std::string Key;
  std::unordered_map<std::string, ReflowedRow> Rows;
};
constexpr size_t kMemoRows = 4096;

ReflowedRow SearchRow(const ArtCanvas& canvas, int y, int firstColumn, bool firstLine,
                      const ReflowMarks& marks, const BlankGlyphs& blanks);

}  // namespace

ReflowedRow ReflowRow(const ArtCanvas& canvas, int y, int firstColumn, bool firstLine,
                      const ReflowMarks& marks) {
  // Kept for one canvas at a time (forgotten when another comes, or when full).
  thread_local RowMemo memo;
  if (memo.Canvas != &canvas || memo.Cells != canvas.Cells.data() || memo.Width != canvas.Width ||
      memo.Height != canvas.Height || memo.Marks != marks || memo.Rows.size() >= kMemoRows) {
    memo.Marks = marks;
    memo.Blanks =
        canvas.Font.empty()
            ? VgaBlankGlyphs()
            : BlankGlyphsOf(canvas.Font.data(), canvas.FontHeight,
                            static_cast<int>(canvas.Font.size()) / std::max(1, canvas.FontHeight));
    memo.Rows.clear();
    memo.Canvas = &canvas;
    memo.Cells = canvas.Cells.data();
    memo.Width = canvas.Width;
    memo.Height = canvas.Height;
  }
  std::string& key = memo.Key;
  key.resize(2 * kViewerColumns + 2);
  for (int x = 0; x < kViewerColumns; ++x) {
    const int cx = firstColumn + x;
    const ArtCell c = (cx < canvas.Width && y < canvas.Height) ? canvas.At(cx, y) : ArtCell{};
    key[2 * x] = static_cast<char>(c.Glyph);
    key[2 * x + 1] = static_cast<char>(c.Attribute);
  }
  key[2 * kViewerColumns] = canvas.IceColours ? 1 : 0;
  key[2 * kViewerColumns + 1] = firstLine ? 1 : 0;
  auto found = memo.Rows.find(key);
  if (found != memo.Rows.end()) return found->second;
  ReflowedRow row = SearchRow(canvas, y, firstColumn, firstLine, marks, memo.Blanks);
  memo.Rows.emplace(key, row);
  return row;
}

namespace {

// Column 80's glyph after the rest of the line: the cursor to it, its colours, the glyph (the
// viewer holds the wrap), and light grey on black again.
std::string Column80Glyph(const RowSearch& s, const DrawnRow& drawn) {
  const ArtCell& cell = s.Source[kLast];
  const CellLook& look = s.Look[kLast];
  if (LookOf(drawn.Cells[kLast].Glyph, drawn.Cells[kLast].Attribute, s.Ice, *s.Blanks) == look) {
    return "";
  }
  if (!Writable(cell.Glyph) && !s.Marks.ControlGlyphs) return "";
  std::string out;
  if (drawn.EndColumn < kLast) out += CursorForward(kLast - drawn.EndColumn);
  out += ShortestSgrChange(drawn.EndAttribute, cell.Attribute);
  out += Writable(cell.Glyph) ? std::string(1, static_cast<char>(cell.Glyph))
                              : ControlGlyphSequence(cell.Glyph);
  out += ShortestSgrChange(cell.Attribute, kLineEndAttribute);
  return out;
}

ReflowedRow SearchRow(const ArtCanvas& canvas, int y, int firstColumn, bool firstLine,
                      const ReflowMarks& marks, const BlankGlyphs& blanks) {
  // The search's tables are kept from row to row, to spare their allocation.
  thread_local RowSearch s;
  thread_local std::vector<Back> back;
  Prepare(s, canvas, y, firstColumn, marks, blanks);
  ReflowedRow row;
  Ending end = Run(s, 0, firstLine, back);
  int maxLost = 0;
  // With full rows any length will do, as long as a line without losses exists.
  if (end.Cost > static_cast<int>(kViewerLineBytes) && (!marks.FullRows || end.Cost >= kInfinite)) {
    // Too long even at its shortest: the fewest lost cells that bring it within the limit.
    // One search gives the cheapest line for every number of losses up to its allowance;
    // real art needs a few cells at most. The search grows with the attributes a row uses, so
    // rows of many (noise rather than art) and rows that would lose more than 8 cells are cut
    // instead where the shortest line reaches 255 bytes, the rest of the row left blank.
    bool fitted = false;
    if (s.Unknown <= kLossSearchStates) {
      std::vector<Ending> byLost;
      for (int allowance : {2, 8}) {
        Run(s, allowance, firstLine, back, &byLost);
        auto fits = std::find_if(byLost.begin(), byLost.end(), [](const Ending& e) {
          return e.Cost <= static_cast<int>(kViewerLineBytes);
        });
        if (fits != byLost.end()) {
          end = *fits;
          maxLost = allowance;
          fitted = true;
          break;
        }
      }
    }
    if (!fitted) {
      Run(s, 0, firstLine, back);
      end = CutWhereFull(s, firstLine, back);
      maxLost = 0;
    }
  }
  row.Bytes = Line(s, end, maxLost, back);
  DrawnRow drawn = DrawLine(row.Bytes, firstLine ? 0x0F : kLineEndAttribute);
  if (marks.Column80) {
    if (std::string last = Column80Glyph(s, drawn); !last.empty()) {
      row.Bytes += last;
      row.Needs.Column80 = true;
      drawn = DrawLine(row.Bytes, firstLine ? 0x0F : kLineEndAttribute);
    }
  }
  row.Needs.FullRows = row.Bytes.size() > kViewerLineBytes;
  if (marks.ControlGlyphs) {
    for (int x = 0; x < kViewerColumns && !row.Needs.ControlGlyphs; ++x) {
      row.Needs.ControlGlyphs = !s.Look[x].Solid && !Writable(s.Source[x].Glyph);
    }
  }
  for (int x = 0; x < kViewerColumns; ++x) {
    const ArtCell& c = drawn.Cells[x];
    if (c.Glyph == s.Source[x].Glyph && c.Attribute == s.Source[x].Attribute) continue;
    const CellLook look = LookOf(c.Glyph, c.Attribute, s.Ice, *s.Blanks);
    if (look == s.Look[x]) continue;
    LossKind kind = LossKind::TooLong;
    if (look == s.Want[x]) {
      kind = x == kLast ? LossKind::Column80 : LossKind::Unwritable;
    }
    row.Lost.push_back({x, kind});
  }
  return row;
}

// The number the digits at the start give, at most 9999 (more moves no further); none is 0.
int ParameterValue(const std::string& digits) {
  int value = 0;
  for (char d : digits) {
    if (d < '0' || d > '9') break;
    value = std::min(9999, value * 10 + (d - '0'));
  }
  return value;
}

}  // namespace

DrawnRow DrawLine(const std::string& line, uint8_t startAttribute) {
  DrawnRow row;
  for (ArtCell& c : row.Cells) c = {32, 0x07};
  uint8_t attribute = startAttribute;
  int x = 0;
  for (size_t i = 0; i < line.size();) {
    uint8_t c = static_cast<uint8_t>(line[i]);
    if (c == 27 && i + 1 < line.size() && line[i + 1] == '[') {
      size_t j = i + 2;
      while (j < line.size() && ((line[j] >= '0' && line[j] <= '9') || line[j] == ';')) ++j;
      if (j >= line.size()) break;
      std::string params = line.substr(i + 2, j - i - 2);
      char command = line[j];
      i = j + 1;
      if (command == 'g') {
        // Only a file with the control-glyphs marker holds these.
        if (x <= kLast) row.Cells[x] = {static_cast<uint8_t>(ParameterValue(params)), attribute};
        x = std::min(kViewerColumns, x + 1);
      } else if (command == 'm') {
        if (params.empty()) {
          attribute = 0x07;  // the screen's normal attribute: light grey where the viewer runs
          continue;
        }
        size_t p = 0;
        while (p <= params.size()) {
          size_t q = params.find(';', p);
          if (q == std::string::npos) q = params.size();
          std::string field = params.substr(p, q - p);
          attribute = ApplySgrParameter(attribute, ParameterValue(field));
          p = q + 1;
          if (q == params.size()) break;
          if (p == params.size()) break;  // a trailing separator adds no field
        }
      } else if (command == 'C') {
        int n = std::max(1, ParameterValue(params));
        x = std::min(kLast, x + n);
      } else if (command == 'K') {
        for (int k = x; k < kViewerColumns; ++k) row.Cells[k] = {32, attribute};
      }
      continue;
    }
    if (x <= kLast) row.Cells[x] = {c, attribute};
    x = std::min(kViewerColumns, x + 1);
    ++i;
  }
  row.EndAttribute = attribute;
  row.EndColumn = x;
  return row;
}

std::string ControlGlyphSequence(uint8_t glyph) {
  return "\x1b[" + std::to_string(glyph) + "g";
}

std::vector<std::string> ContinuationLines(const std::string& row) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < row.size();) {
    // The next piece: a sequence whole, or one glyph.
    size_t end = i + 1;
    if (row[i] == 27 && i + 1 < row.size() && row[i + 1] == '[') {
      end = i + 2;
      while (end < row.size() && ((row[end] >= '0' && row[end] <= '9') || row[end] == ';')) ++end;
      end = std::min(row.size(), end + 1);
    }
    if (line.size() + (end - i) > kViewerLineBytes - 1 && !line.empty()) {
      lines.push_back(line + '\x1b');
      line.clear();
    }
    line.append(row, i, end - i);
    i = end;
  }
  lines.push_back(line);
  return lines;
}
