// The screen primitives the escape interpreter draws with: a run of characters between
// BeginScreenRun and EndScreenRun, the cursor read and placed inside the TextWindow, glyphs
// stored at the cursor in the TextAttribute (with the wrap and scroll at the window's edge),
// and the four control characters that act on the screen.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t kEsc = 27;

// Characters that PutGlyph shows when no sequence is open and no ESC is held back.
constexpr bool ActsAsGlyph(uint8_t c) {
  return c >= 32 || (c != 7 && c != 8 && c != 10 && c != 12 && c != 13 && c != kEsc);
}

// The wrap at the window's right edge, held back while Hold is on: a glyph stored in the right
// column leaves the cursor on it, and the wrap (or the scroll at the bottom) comes only with the
// next glyph. Any placing of the cursor, a line feed or a console operation drops a waiting
// wrap. Off, the cursor wraps as soon as the right column is written.
struct EdgeWrapRecord {
  bool Hold = false;
  bool Pending = false;
  int Column = 0, Row = 0;  // where the waiting wrap was held
};
extern EdgeWrapRecord EdgeWrap;
void HoldWrapAtRightEdge(bool hold);

// A run caches the cursor and the text memory while DirectScreenWrites is on and SnowGuard off;
// ScreenRunCached says whether the open run does.
void BeginScreenRun();
void EndScreenRun();
bool ScreenRunCached();
// Places a cursor the run moved through the BIOS, where something else may look at it.
void SyncCursor();
// Before a console operation that reads or moves the cursor itself.
void HandOverCursor();

// The cursor's absolute, 1-based position; placing clamps it into the TextWindow.
void ReadCursor(int& x, int& y);
void PlaceCursorInWindow(int x, int y);
void ScrollWindowUp();
// One glyph at the cursor, which moves on, wrapping at the window's right edge and scrolling at
// its bottom.
void PutGlyph(uint8_t c);
// PutGlyph for each character from the first on that ActsAsGlyph, a row's stretch at a time;
// gives how many it took. Only in a cached run.
size_t PutGlyphRun(const uint8_t* chars, size_t count);

void RingBell();
void BackSpace();
void LineFeed();
void CarriageReturn();
