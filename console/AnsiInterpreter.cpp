// The escape interpreter on the emulated text adapter: the character dispatch, the eleven
// commands, the parameter reader, and the screen primitives with their two paths (text memory
// directly, or the video BIOS) and the retrace waits of SnowGuard.
#include "console/AnsiInterpreter.h"

#include <algorithm>
#include <cstring>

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
  if (Cache.Active) return Cache.Memory;
  return TextMemory(PeekByte(0x40, 0x49) == 7 ? 0xB000 : 0xB800);
}

uint32_t ScreenColumns() {
  return Cache.Active ? Cache.Columns : PeekWord(0x40, 0x4A);
}

uint32_t CellOffset(int column, int row, uint32_t columns) {
  return static_cast<uint32_t>((row - 1) * static_cast<int>(columns) + (column - 1)) * 2;
}

void BeginRun() {
  Cache.Active = Console.DirectScreenWrites && !Console.SnowGuard;
  Cache.CursorKnown = false;
  Cache.CursorMoved = false;
  if (!Cache.Active) return;
  Cache.Memory = TextMemory(PeekByte(0x40, 0x49) == 7 ? 0xB000 : 0xB800);
  Cache.Columns = PeekWord(0x40, 0x4A);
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

void PlaceCursorInWindow(int x, int y) {
  const TextWindowRecord& w = Console.TextWindow;
  x = std::clamp<int>(x, w.Left, w.Right);
  y = std::clamp<int>(y, w.Top, w.Bottom);
  if (Cache.Active) {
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
  Registers r;
  r.SetAh(0x09);
  r.SetAl(c);
  r.SetBh(0);
  r.SetBl(Console.TextAttribute);
  r.cx = 1;
  CallInterrupt(0x10, r);
}

void ScrollWindowUp() {
  const TextWindowRecord& w = Console.TextWindow;
  const uint8_t attribute = Console.TextAttribute;
  if (!Console.DirectScreenWrites) {
    Registers r;
    r.SetAh(0x06);
    r.SetAl(1);
    r.SetBh(attribute);
    r.SetCh(static_cast<uint8_t>(w.Top - 1));
    r.SetCl(static_cast<uint8_t>(w.Left - 1));
    r.SetDh(static_cast<uint8_t>(w.Bottom - 1));
    r.SetDl(static_cast<uint8_t>(w.Right - 1));
    CallInterrupt(0x10, r);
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
    for (int y = w.Top; y < w.Bottom; ++y, row += stride) {
      std::memmove(row, row + stride, static_cast<size_t>(width) * 2);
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

// PutGlyph for each of a run of characters, a row's stretch at a time. Only in a cached run
// and with the cursor inside the window, where it gives exactly what PutGlyph gives.
void PutGlyphs(const uint8_t* chars, size_t count) {
  const TextWindowRecord& w = Console.TextWindow;
  const uint8_t attribute = Console.TextAttribute;
  while (count > 0) {
    int x, y;
    ReadCursor(x, y);
    if (x < w.Left || x > w.Right || y < w.Top || y > w.Bottom) {
      PutGlyph(*chars++);
      --count;
      continue;
    }
    size_t n = std::min<size_t>(count, static_cast<size_t>(w.Right - x + 1));
    uint32_t offset = CellOffset(x, y, Cache.Columns);
    if (offset + n * 2 <= kTextMemoryMask + 1) {
      uint8_t* cell = Cache.Memory + offset;
      for (size_t i = 0; i < n; ++i) {
        cell[i * 2] = chars[i];
        cell[i * 2 + 1] = attribute;
      }
    } else {
      for (size_t i = 0; i < n; ++i)
        StoreWord(Cache.Memory, offset + uint32_t(i) * 2, chars[i], attribute);
    }
    chars += n;
    count -= n;
    x += static_cast<int>(n);
    if (x <= w.Right) {
      PlaceCursorInWindow(x, y);
    } else if (y < w.Bottom) {
      PlaceCursorInWindow(w.Left, y + 1);
    } else {
      ScrollWindowUp();
      PlaceCursorInWindow(w.Left, y);
    }
  }
}

// A count for the relative moves: below 1 is 1, then only the low 8 bits count.
int ReadCount() {
  int n = NextParam(AnsiInterpreter.ParamText);
  if (n < 1) n = 1;
  return n & 0xFF;
}

void MoveBy(int columns, int rows) {
  int x, y;
  ReadCursor(x, y);
  PlaceCursorInWindow(x + columns, y + rows);
}

void SelectGraphicRendition() {
  ShortString& params = AnsiInterpreter.ParamText;
  if (params.Length == 0) {
    UseNormalAttribute();
    return;
  }
  uint8_t a = Console.TextAttribute;
  while (params.Length > 0) {
    int v = NextParam(params);
    if (v < 0) v = 0;
    v &= 0xFF;
    if (v == 0) {
      a = 0x07;
    } else if (v == 1) {
      a |= 0x08;
    } else if (v == 2) {
      a &= 0xF7;
    } else if (v == 5 || v == 6) {
      a |= 0x80;
    } else if (v == 7) {
      a = static_cast<uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a >> 4) & 0x07));
    } else if (v == 8) {
      a = static_cast<uint8_t>(((a & 0x70) >> 4) * 0x11);
    } else if (v >= 30 && v <= 37) {
      a = static_cast<uint8_t>((a & 0xF8) | AnsiColourToPc[v - 30]);
    } else if (v >= 40 && v <= 47) {
      a = static_cast<uint8_t>((a & 0x8F) | (AnsiColourToPc[v - 40] << 4));
    }
  }
  Console.TextAttribute = a;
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

void CarryOut(uint8_t command) {
  AnsiInterpreterState& s = AnsiInterpreter;
  switch (command) {
    case 'A':
      MoveBy(0, -ReadCount());
      break;
    case 'B':
      MoveBy(0, ReadCount());
      break;
    case 'C':
      MoveBy(ReadCount(), 0);
      break;
    case 'D':
      MoveBy(-ReadCount(), 0);
      break;
    case 'F':
    case 'H': {
      int row = ReadCount();
      int column = ReadCount();
      HandOverCursor();
      MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
      break;
    }
    case 'J':
      if (NextParam(s.ParamText) == 2) {
        HandOverCursor();
        ClearWindow();
      }
      break;
    case 'K':
      HandOverCursor();
      ClearToLineEnd();
      break;
    case 'm':
      SelectGraphicRendition();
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
      CarryOut(c);
      s.InSequence = false;
    } else if ((c >= '0' && c <= '9') || c == ';') {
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

}  // namespace

int16_t NextParam(ShortString& params) {
  if (params.Length == 0) return 0;
  const char* begin = params.Chars;
  const char* end = begin + params.Length;
  const char* semicolon = std::find(begin, end, ';');
  size_t fieldLength = static_cast<size_t>(semicolon - begin);
  size_t taken = semicolon == end ? fieldLength : fieldLength + 1;
  // An unsigned decimal number into a signed 32-bit value: empty, not a number, or above
  // 2147483647 is invalid and reads as 0.
  bool valid = fieldLength > 0;
  uint32_t value = 0;
  for (size_t i = 0; i < fieldLength && valid; ++i) {
    char d = begin[i];
    if (d < '0' || d > '9') {
      valid = false;
    } else {
      uint64_t next = uint64_t(value) * 10 + uint64_t(d - '0');
      if (next > 2147483647u) valid = false;
      value = static_cast<uint32_t>(next);
    }
  }
  std::memmove(params.Chars, params.Chars + taken, params.Length - taken);
  params.Length = static_cast<uint8_t>(params.Length - taken);
  if (!valid) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

void InterpretChar(uint8_t c) {
  InterpretChars(&c, 1);
}

void InterpretChars(const uint8_t* chars, size_t count) {
  BeginRun();
  const AnsiInterpreterState& s = AnsiInterpreter;
  size_t i = 0;
  while (i < count) {
    // The common case, a stretch of text with no sequence open and no ESC held back, goes to
    // the screen a row's stretch at a time.
    if (Cache.Active && ActsAsGlyph(chars[i]) && s.PreviousChar != kEsc &&
        !(s.InSequence && s.AnsiEnabled)) {
      size_t end = i + 1;
      while (end < count && ActsAsGlyph(chars[end])) ++end;
      PutGlyphs(chars + i, end - i);
      AnsiInterpreter.PreviousChar = chars[end - 1];
      i = end;
      continue;
    }
    Dispatch(chars[i++]);
  }
  EndRun();
}
