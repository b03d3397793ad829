// The escape interpreter on the emulated text adapter: the character dispatch, the eleven
// commands, the parameter reader, and the screen primitives with their two paths (text memory
// directly, or the video BIOS) and the retrace waits of SnowGuard.
#include "console/AnsiInterpreter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/TextConsole.h"
#include "platform/Machine.h"

AnsiInterpreterState AnsiInterpreter;

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint32_t kTextMemoryMask = 0x7FFF;  // text memory is 32 KiB

// Inside one run of characters with DirectScreenWrites on and SnowGuard off, the cursor, the
// text memory and the column count are read from the BIOS once, and the cursor is placed
// through the BIOS only where something else may look at it: before a console operation, before
// the bell's wait, and at the end of the run. Nothing else reads or moves them meanwhile, so the
// screen, the BIOS record and the hardware cursor end exactly as with a BIOS call per character.
// Otherwise (the BIOS path, or a store per retrace) every read and placement goes to the BIOS.
struct RunCache {
  bool Active = false;
  bool CursorKnown = false;
  bool CursorMoved = false;
  int Column = 1, Row = 1;  // absolute, 1-based
  uint8_t* Memory = nullptr;
  uint32_t Columns = 80;
};

RunCache Cache;

// Characters that PutGlyph shows when no sequence is open and no ESC is held back.
constexpr bool ActsAsGlyph(uint8_t c) {
  return c >= 32 || (c != 7 && c != 8 && c != 10 && c != 12 && c != 13 && c != kEsc);
}

uint8_t* ScreenMemory() {
  return Cache.Active ? Cache.Memory : PageZeroTextMemory();
}

uint32_t ScreenColumns() {
  return Cache.Active ? Cache.Columns : BiosColumns();
}

uint32_t CellOffset(int column, int row, uint32_t columns) {
  return static_cast<uint32_t>((row - 1) * static_cast<int>(columns) + (column - 1)) * 2;
}

void BeginRun() {
  Cache.Active = Console.DirectScreenWrites && !Console.SnowGuard;
  Cache.CursorKnown = false;
  Cache.CursorMoved = false;
  if (!Cache.Active) return;
  Cache.Memory = PageZeroTextMemory();
  Cache.Columns = BiosColumns();
}

void SyncCursor() {
  if (Cache.Active && Cache.CursorMoved) PlaceCursor(uint8_t(Cache.Column), uint8_t(Cache.Row));
  Cache.CursorMoved = false;
}

// Before a console operation that reads or moves the cursor itself.
void HandOverCursor() {
  SyncCursor();
  Cache.CursorKnown = false;
}

void EndRun() {
  SyncCursor();
  Cache.Active = false;
}

void ReadCursor(int& x, int& y) {
  if (Cache.Active && Cache.CursorKnown) {
    x = Cache.Column;
    y = Cache.Row;
    return;
  }
  uint8_t column, row;
  ReadCursorPosition(column, row);
  x = column;
  y = row;
  if (Cache.Active) {
    Cache.Column = x;
    Cache.Row = y;
    Cache.CursorKnown = true;
  }
}

inline void PlaceCursorInWindow(int x, int y) {
  const TextWindowRecord& w = Console.TextWindow;
  x = x < w.Left ? w.Left : (x > w.Right ? w.Right : x);
  y = y < w.Top ? w.Top : (y > w.Bottom ? w.Bottom : y);
  if (Cache.Active) [[likely]] {
    Cache.Column = x;
    Cache.Row = y;
    Cache.CursorKnown = true;
    Cache.CursorMoved = true;
  } else {
    PlaceCursor(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
  }
}

// SnowGuard: wait for the display to stop drawing (a horizontal or vertical retrace) with
// interrupts off; the caller stores one word and enables them again.
void WaitToStore() {
  while (InPort(0x3DA) & 0x01) {
  }
  DisableInterrupts();
  while (!(InPort(0x3DA) & 0x09)) {
  }
}

void StoreWord(uint8_t* memory, uint32_t offset, uint8_t character, uint8_t attribute) {
  if (Console.SnowGuard) WaitToStore();
  memory[offset & kTextMemoryMask] = character;
  memory[(offset + 1) & kTextMemoryMask] = attribute;
  if (Console.SnowGuard) EnableInterrupts();
}

void MoveWord(uint8_t* memory, uint32_t to, uint32_t from) {
  if (Console.SnowGuard) WaitToStore();
  memory[to & kTextMemoryMask] = memory[from & kTextMemoryMask];
  memory[(to + 1) & kTextMemoryMask] = memory[(from + 1) & kTextMemoryMask];
  if (Console.SnowGuard) EnableInterrupts();
}

// The cell at (x, y) is where the BIOS records the page 0 cursor: the caller has just read it.
void StoreCell(uint8_t c, int x, int y) {
  if (Console.DirectScreenWrites) {
    StoreWord(ScreenMemory(), CellOffset(x, y, ScreenColumns()), c, Console.TextAttribute);
    return;
  }
  BiosWriteCell(c);
}

void ScrollWindowUp() {
  const TextWindowRecord& w = Console.TextWindow;
  const uint8_t attribute = Console.TextAttribute;
  if (!Console.DirectScreenWrites) {
    BiosScroll(1, attribute, w.Left, w.Top, w.Right, w.Bottom);
    return;
  }
  uint8_t* memory = ScreenMemory();
  const uint32_t columns = ScreenColumns();
  const uint32_t stride = columns * 2;
  const int width = w.Right - w.Left + 1;
  const uint32_t last = CellOffset(w.Right, w.Bottom, columns) + 1;
  if (!Console.SnowGuard && last <= kTextMemoryMask) {
    // Block moves, top row first; a forward copy, as the word by word path below.
    uint8_t* row = memory + CellOffset(w.Left, w.Top, columns);
    if (static_cast<uint32_t>(width) == columns) {
      // Whole rows lie end to end: one move.
      std::memmove(row, row + stride, size_t(w.Bottom - w.Top) * stride);
      row += size_t(w.Bottom - w.Top) * stride;
    } else {
      for (int y = w.Top; y < w.Bottom; ++y, row += stride) {
        std::memmove(row, row + stride, static_cast<size_t>(width) * 2);
      }
    }
    for (int i = 0; i < width; ++i) {
      row[i * 2] = ' ';
      row[i * 2 + 1] = attribute;
    }
    return;
  }
  for (int y = w.Top; y < w.Bottom; ++y) {
    uint32_t to = CellOffset(w.Left, y, columns);
    for (int i = 0; i < width; ++i, to += 2) MoveWord(memory, to, to + stride);
  }
  uint32_t to = CellOffset(w.Left, w.Bottom, columns);
  for (int i = 0; i < width; ++i, to += 2) StoreWord(memory, to, ' ', attribute);
}

void PutGlyph(uint8_t c) {
  const TextWindowRecord& w = Console.TextWindow;
  int x, y;
  ReadCursor(x, y);
  StoreCell(c, x, y);
  if (x < w.Right) {
    PlaceCursorInWindow(x + 1, y);
  } else if (y < w.Bottom) {
    PlaceCursorInWindow(w.Left, y + 1);
  } else {
    ScrollWindowUp();
    PlaceCursorInWindow(w.Left, y);
  }
}

// PutGlyph for each character from the first on that ActsAsGlyph, a row's stretch at a time;
// gives how many it took. Only in a cached run, where with the cursor inside the window it
// gives exactly what PutGlyph gives.
size_t PutGlyphRun(const uint8_t* chars, size_t count) {
  const TextWindowRecord& w = Console.TextWindow;
  const uint8_t attribute = Console.TextAttribute;
  size_t taken = 0;
  while (taken < count && ActsAsGlyph(chars[taken])) {
    int x, y;
    ReadCursor(x, y);
    if (x < w.Left || x > w.Right || y < w.Top || y > w.Bottom) {
      PutGlyph(chars[taken++]);
      continue;
    }
    const uint8_t* from = chars + taken;
    const size_t limit = std::min<size_t>(count - taken, static_cast<size_t>(w.Right - x + 1));
    const uint32_t offset = CellOffset(x, y, Cache.Columns);
    size_t k = 0;
    if (offset + limit * 2 <= kTextMemoryMask + 1) {
      uint8_t* cell = Cache.Memory + offset;
      for (uint8_t c; k < limit && ActsAsGlyph(c = from[k]); ++k) {
        cell[k * 2] = c;
        cell[k * 2 + 1] = attribute;
      }
    } else {
      for (; k < limit && ActsAsGlyph(from[k]); ++k) {
        StoreWord(Cache.Memory, offset + uint32_t(k) * 2, from[k], attribute);
      }
    }
    taken += k;
    x += static_cast<int>(k);
    // Each of these lies inside the window, so PlaceCursorInWindow would clamp nothing.
    if (x > w.Right) {
      x = w.Left;
      if (y < w.Bottom) {
        ++y;
      } else {
        ScrollWindowUp();
      }
    }
    Cache.Column = x;
    Cache.Row = y;
    Cache.CursorMoved = true;
  }
  return taken;
}

// The parameter reader on the parameter text as a view, consumed from the front.
int16_t ReadParam(std::string_view& params) {
  if (params.empty()) return 0;
  // The field up to the first ";" as an unsigned decimal number into a signed 32-bit value:
  // empty, not a number, or above 2147483647 is invalid and reads as 0.
  const size_t length = params.size();
  size_t i = 0;
  uint32_t value = 0;
  bool valid = true;
  for (; i < length && params[i] != ';'; ++i) {
    const char d = params[i];
    if (d < '0' || d > '9') {
      valid = false;
    } else if (valid) {
      uint64_t next = uint64_t(value) * 10 + uint64_t(d - '0');
      valid = next <= 2147483647u;
      value = static_cast<uint32_t>(next);
    }
  }
  const bool empty = i == 0;
  params.remove_prefix(i < length ? i + 1 : length);
  if (empty || !valid) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

// A count for the relative moves: below 1 is 1, then only the low 8 bits count.
int ReadCount(std::string_view& params) {
  int n = ReadParam(params);
  if (n < 1) n = 1;
  return n & 0xFF;
}

void MoveBy(int columns, int rows) {
  int x, y;
  ReadCursor(x, y);
  PlaceCursorInWindow(x + columns, y + rows);
}

void SelectGraphicRendition(std::string_view& params) {
  if (params.empty()) {
    UseNormalAttribute();
    return;
  }
  uint8_t a = Console.TextAttribute;
  while (!params.empty()) {
    int v = ReadParam(params);
    if (v < 0) v = 0;
    v &= 0xFF;
    switch (v) {
      case 0:
        a = 0x07;
        break;
      case 1:
        a |= 0x08;
        break;
      case 2:
        a &= 0xF7;
        break;
      case 5:
      case 6:
        a |= 0x80;
        break;
      case 7:  // reverse: foreground and background trade places
        a = static_cast<uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a >> 4) & 0x07));
        break;
      case 8:  // conceal: the foreground takes the background's colour
        a = static_cast<uint8_t>(((a & 0x70) >> 4) * 0x11);
        break;
      default:
        if (v >= 30 && v <= 37) {
          a = static_cast<uint8_t>((a & 0xF8) | AnsiColourToPc[v - 30]);
        } else if (v >= 40 && v <= 47) {
          a = static_cast<uint8_t>((a & 0x8F) | (AnsiColourToPc[v - 40] << 4));
        }
        break;
    }
  }
  Console.TextAttribute = a;
}

bool IsParamChar(uint8_t c) {
  return (c >= '0' && c <= '9') || c == ';';
}

bool IsFinalLetter(uint8_t c) {
  switch (c) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'F':
    case 'H':
    case 'J':
    case 'K':
    case 'm':
    case 's':
    case 'u':
      return true;
    default:
      return false;
  }
}

// The commands that hand the cursor to a console operation.
void CarryOutConsoleCommand(uint8_t command, std::string_view& params) {
  AnsiInterpreterState& s = AnsiInterpreter;
  switch (command) {
    case 'F':
    case 'H': {
      int row = ReadCount(params);
      int column = ReadCount(params);
      HandOverCursor();
      MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
      break;
    }
    case 'J':
      if (ReadParam(params) == 2) {
        HandOverCursor();
        ClearWindow();
      }
      break;
    case 'K':
      HandOverCursor();
      ClearToLineEnd();
      break;
    case 's':
      HandOverCursor();
      s.SavedColumn = CursorColumn();
      s.SavedRow = CursorRow();
      break;
    case 'u':
      if (s.SavedColumn > 0 && s.SavedRow > 0) {
        HandOverCursor();
        MoveCursor(static_cast<uint8_t>(s.SavedColumn), static_cast<uint8_t>(s.SavedRow));
      }
      break;
    default:
      break;
  }
}

// Carries out a command on its parameter text; gives what the command left of the text.
std::string_view CarryOut(uint8_t command, std::string_view params) {
  switch (command) {
    case 'A':
      MoveBy(0, -ReadCount(params));
      break;
    case 'B':
      MoveBy(0, ReadCount(params));
      break;
    case 'C':
      MoveBy(ReadCount(params), 0);
      break;
    case 'D':
      MoveBy(-ReadCount(params), 0);
      break;
    case 'm':
      SelectGraphicRendition(params);
      break;
    default:
      CarryOutConsoleCommand(command, params);
      break;
  }
  return params;
}

void RingBell() {
  SyncCursor();  // the screen is shown as it stands while the tone sounds
  StartTone(440);
  Pause(100);
  StopTone();
}

void BackSpace() {
  const TextWindowRecord& w = Console.TextWindow;
  int x, y;
  ReadCursor(x, y);
  if (x > w.Left) {
    PlaceCursorInWindow(x - 1, y);
  } else if (y > w.Top) {
    PlaceCursorInWindow(w.Right, y - 1);
  }
}

void LineFeed() {
  int x, y;
  ReadCursor(x, y);
  if (y < Console.TextWindow.Bottom) {
    PlaceCursorInWindow(x, y + 1);
  } else {
    ScrollWindowUp();
  }
}

void CarriageReturn() {
  int x, y;
  ReadCursor(x, y);
  if (x > Console.TextWindow.Left) PlaceCursorInWindow(Console.TextWindow.Left, y);
}

void Dispatch(uint8_t c) {
  AnsiInterpreterState& s = AnsiInterpreter;
  if (s.InSequence && s.AnsiEnabled) {
    if (IsFinalLetter(c)) {
      std::string_view rest = CarryOut(c, View(s.ParamText));
      std::memmove(s.ParamText.Chars, rest.data(), rest.size());
      s.ParamText.Length = static_cast<uint8_t>(rest.size());
      s.InSequence = false;
    } else if (IsParamChar(c)) {
      if (s.ParamText.Length < 255) {
        s.ParamText.Chars[s.ParamText.Length++] = static_cast<char>(c);
      } else {
        s.InSequence = false;
      }
    } else {
      s.InSequence = false;
    }
  } else if (c < 32) {
    switch (c) {
      case 7:
        RingBell();
        break;
      case 8:
        BackSpace();
        break;
      case 10:
        LineFeed();
        break;
      case 12:
        HandOverCursor();
        ClearWindow();
        break;
      case 13:
        CarriageReturn();
        break;
      case kEsc:
        if (s.PreviousChar == kEsc) PutGlyph(kEsc);
        break;
      default:
        PutGlyph(c);
        break;
    }
  } else if (s.PreviousChar == kEsc) {
    if (c == '[' && s.AnsiEnabled) {
      s.InSequence = true;
      s.ParamText.Length = 0;
    } else {
      PutGlyph(kEsc);
      PutGlyph(c);
    }
  } else {
    PutGlyph(c);
  }
  s.PreviousChar = c;
}

// With no sequence open and no ESC held back, a stretch of text goes to the screen a row's
// stretch at a time and a whole sequence within the run is carried out at once, as their
// characters one by one would. Gives how many characters it took.
size_t InterpretPlainRun(const uint8_t* chars, size_t count) {
  AnsiInterpreterState& s = AnsiInterpreter;
  size_t i = 0;
  while (i < count) {
    if (ActsAsGlyph(chars[i])) {
      i += PutGlyphRun(chars + i, count - i);
      continue;
    }
    if (chars[i] != kEsc || !s.AnsiEnabled || i + 2 >= count || chars[i + 1] != '[') break;
    const size_t first = i + 2;
    const size_t limit = std::min(count, first + 255);  // ParamText holds 255
    size_t end = first;
    while (end < limit && IsParamChar(chars[end])) ++end;
    if (end >= count || !IsFinalLetter(chars[end])) break;
    // The parameter text keeps what the command left of it, as when collected.
    std::string_view rest =
        CarryOut(chars[end], {reinterpret_cast<const char*>(chars + first), end - first});
    if (!rest.empty()) std::memcpy(s.ParamText.Chars, rest.data(), rest.size());
    s.ParamText.Length = static_cast<uint8_t>(rest.size());
    i = end + 1;
  }
  if (i > 0) s.PreviousChar = chars[i - 1];
  return i;
}

}  // namespace

int16_t NextParam(ShortString& params) {
  std::string_view rest = View(params);
  int16_t value = ReadParam(rest);
  std::memmove(params.Chars, rest.data(), rest.size());
  params.Length = static_cast<uint8_t>(rest.size());
  return value;
}

void InterpretChar(uint8_t c) {
  InterpretChars(&c, 1);
}

void InterpretChars(const uint8_t* chars, size_t count) {
  BeginRun();
  const AnsiInterpreterState& s = AnsiInterpreter;
  size_t i = 0;
  while (i < count) {
    if (Cache.Active && s.PreviousChar != kEsc && !(s.InSequence && s.AnsiEnabled)) {
      i += InterpretPlainRun(chars + i, count - i);
      if (i == count) break;
    }
    Dispatch(chars[i++]);
  }
  EndRun();
}
