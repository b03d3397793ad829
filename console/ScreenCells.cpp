// The screen primitives under the escape interpreter: glyphs stored at the cursor, the cursor
// kept in the text window, the window scrolled, the bell, and the two paths to the screen (text
// memory directly, or the video BIOS) with the retrace waits of SnowGuard.
#include "console/ScreenCells.h"

#include <algorithm>
#include <cstring>

#include "console/TextConsole.h"
#include "platform/Machine.h"

namespace {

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

uint8_t* ScreenMemory() {
  return Cache.Active ? Cache.Memory : PageZeroTextMemory();
}

uint32_t ScreenColumns() {
  return Cache.Active ? Cache.Columns : BiosColumns();
}

uint32_t CellOffset(int column, int row, uint32_t columns) {
  return static_cast<uint32_t>((row - 1) * static_cast<int>(columns) + (column - 1)) * 2;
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

// The wrap held back at the right edge waits at the cell of the glyph that was stored last;
// the cursor anywhere else means it was placed since, and the wrap is dropped.
bool WrapWaits(int x, int y) {
  if (!EdgeWrap.Pending) return false;
  EdgeWrap.Pending = x == EdgeWrap.Column && y == EdgeWrap.Row;
  return EdgeWrap.Pending;
}

void HoldWrapAt(int x, int y) {
  EdgeWrap.Pending = true;
  EdgeWrap.Column = x;
  EdgeWrap.Row = y;
}

}  // namespace

EdgeWrapRecord EdgeWrap;

void HoldWrapAtRightEdge(bool hold) {
  EdgeWrap = {};
  EdgeWrap.Hold = hold;
}

bool ScreenRunCached() {
  return Cache.Active;
}

void BeginScreenRun() {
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

void HandOverCursor() {
  SyncCursor();
  EdgeWrap.Pending = false;
  Cache.CursorKnown = false;
}

void EndScreenRun() {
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
  x = x < w.Left ? w.Left : (x > w.Right ? w.Right : x);
  y = y < w.Top ? w.Top : (y > w.Bottom ? w.Bottom : y);
  EdgeWrap.Pending = false;
  if (Cache.Active) [[likely]] {
    Cache.Column = x;
    Cache.Row = y;
    Cache.CursorKnown = true;
    Cache.CursorMoved = true;
  } else {
    PlaceCursor(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
  }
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

// The wrap from the right edge to the next row's start, scrolling at the window's bottom.
void WrapCursor(int y) {
  const TextWindowRecord& w = Console.TextWindow;
  if (y < w.Bottom) {
    PlaceCursorInWindow(w.Left, y + 1);
  } else {
    ScrollWindowUp();
    PlaceCursorInWindow(w.Left, y);
  }
}

void PutGlyph(uint8_t c) {
  const TextWindowRecord& w = Console.TextWindow;
  int x, y;
  ReadCursor(x, y);
  if (WrapWaits(x, y)) {
    WrapCursor(y);
    ReadCursor(x, y);
  }
  StoreCell(c, x, y);
  if (x < w.Right) {
    PlaceCursorInWindow(x + 1, y);
  } else if (EdgeWrap.Hold) {
    HoldWrapAt(x, y);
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
    if (x < w.Left || x > w.Right || y < w.Top || y > w.Bottom || EdgeWrap.Pending) {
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
    if (x > w.Right && EdgeWrap.Hold) {
      x = w.Right;
      HoldWrapAt(x, y);
    } else if (x > w.Right) {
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
  EdgeWrap.Pending = false;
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
