// The text console on the emulated PC: cells go straight into text memory (DirectScreenWrites),
// the cursor and scrolls through the video BIOS, keys through the keyboard BIOS, with the
// Ctrl-Break stop, pauses that sleep and tones on timer channel 2.
#include "console/TextConsole.h"

#include <algorithm>
#include <string>

#include "platform/BiosData.h"
#include "platform/Machine.h"
#include "platform/System.h"
#include "platform/Timing.h"

// Keeps the console's state in the one Console record and turns text into cells, cursor moves and
// scrolls. ConsoleWrite reads the cursor from the BIOS, follows it in a local column and row while
// it stores runs and wraps them at the window's edge, and sets the BIOS cursor again at the end.
// Positions are absolute and 1-based, except that MoveCursor, CursorColumn and CursorRow count
// from the window's corner; 1 is subtracted just before a BIOS call. StartConsole comes first: it
// fills in the sizes, window and attributes and installs the break handler, whose flag
// ConsoleWrite and NextKey act on later.
ConsoleState Console;

uint16_t BiosColumns() {
  return PeekWord(kBiosDataSegment, kBdaColumns);
}

uint8_t* PageZeroTextMemory() {
  return TextMemory(PeekByte(kBiosDataSegment, kBdaVideoMode) == 7 ? 0xB000 : 0xB800);
}

void BiosScroll(uint8_t lines, uint8_t attribute, uint8_t left, uint8_t top, uint8_t right,
                uint8_t bottom) {
  Registers r;
  r.SetAh(0x06);
  r.SetAl(lines);
  r.SetBh(attribute);
  r.SetCl(static_cast<uint8_t>(left - 1));
  r.SetCh(static_cast<uint8_t>(top - 1));
  r.SetDl(static_cast<uint8_t>(right - 1));
  r.SetDh(static_cast<uint8_t>(bottom - 1));
  CallInterrupt(0x10, r);
}

void BiosWriteCell(uint8_t c) {
  Registers r;
  r.SetAh(0x09);
  r.SetAl(c);
  r.SetBh(0);
  r.SetBl(Console.TextAttribute);
  r.cx = 1;
  CallInterrupt(0x10, r);
}

namespace {

void BreakHandler() {
  // Runs as an interrupt handler, so it only leaves a flag; the message and the halt wait for
  // CtrlBreakCheck.
  if (Console.StopOnBreak) Console.BreakPending = true;
}

void RecomputeState() {
  Registers r;
  r.SetAh(0x0F);
  CallInterrupt(0x10, r);
  uint8_t mode = r.Al();
  Console.ScreenColumns = r.Ah();
  Registers f;
  f.ax = 0x1130;
  f.dx = 0;
  CallInterrupt(0x10, f);
  // The BIOS returns the number of the last row in DL, so 49 means 50 rows. DX was cleared before
  // the call, so a BIOS that leaves it alone gives 0, which is taken as 25 rows.
  Console.ScreenRows = f.Dl() ? static_cast<uint8_t>(f.Dl() + 1) : 25;
  Console.CurrentTextMode = mode;
  // 256 marks a screen of more than 25 rows: mode 3 with 50 rows becomes 259. ResetTextMode looks
  // at the low byte only.
  if (Console.ScreenRows > 25) Console.CurrentTextMode += 256;
  Console.SnowGuard = SnowGuardRule(mode);
  Console.DirectScreenWrites = true;
  Console.TextWindow = {1, 1, Console.ScreenColumns, Console.ScreenRows};
}

void BiosSetCursor(uint8_t column0, uint8_t row0) {
  Registers r;
  r.SetAh(0x02);
  r.SetBh(0);
  r.SetDl(column0);
  r.SetDh(row0);
  CallInterrupt(0x10, r);
}

// Waits for a horizontal retrace before a store, as on a CGA that would otherwise snow.
void WaitForHorizontalRetrace() {
  // Lets a retrace already under way pass, so that the store begins at the start of a fresh one.
  while (InPort(0x3DA) & 1) {
  }
  // An interrupt between the end of the wait and the store could use up the short retrace.
  // StoreRun enables interrupts again after each cell.
  DisableInterrupts();
  while (!(InPort(0x3DA) & 1)) {
  }
}

void StoreRun(uint8_t column, uint8_t row, const char* chars, int count) {
  uint8_t* memory = PageZeroTextMemory();
  uint16_t columns = BiosColumns();
  // Two bytes per cell, character first and attribute second: column 5 of row 2 on 80 columns is
  // (80 + 4) * 2 = 168.
  uint32_t offset = (static_cast<uint32_t>(row - 1) * columns + (column - 1)) * 2;
  for (int i = 0; i < count; ++i, offset += 2) {
    if (Console.SnowGuard) WaitForHorizontalRetrace();
    // The mask keeps the offset inside 32 KB, whatever the row and column.
    memory[offset & 0x7FFF] = static_cast<uint8_t>(chars[i]);
    memory[(offset + 1) & 0x7FFF] = Console.TextAttribute;
    if (Console.SnowGuard) EnableInterrupts();
  }
}

void LineFeed(uint8_t& row) {
  if (row < Console.TextWindow.Bottom) {
    ++row;
  } else {
    const TextWindowRecord& w = Console.TextWindow;
    BiosScroll(1, Console.TextAttribute, w.Left, w.Top, w.Right, w.Bottom);
  }
}

void CtrlBreakCheck() {
  if (!Console.BreakPending) return;
  // Cleared before the message is written, because ConsoleWrite ends by calling this function and
  // would otherwise enter it again without end.
  Console.BreakPending = false;
  // Empty the keyboard buffer.
  for (;;) {
    Registers r;
    r.SetAh(0x01);
    CallInterrupt(0x16, r);
    if (r.ZeroFlag()) break;
    r.SetAh(0x00);
    CallInterrupt(0x16, r);
  }
  ConsoleWrite("^C\r\n");
  Halt(255);
}

void WriteCharsBios(uint8_t& column, uint8_t& row, const char* chars, int count) {
  for (int i = 0; i < count; ++i) {
    // Function 09h writes at the cursor without advancing it, so the cursor is set before each
    // cell and wrapping is done here.
    BiosSetCursor(static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1));
    BiosWriteCell(static_cast<uint8_t>(chars[i]));
    if (++column > Console.TextWindow.Right) {
      column = Console.TextWindow.Left;
      LineFeed(row);
    }
  }
}

}  // namespace

bool SnowGuardRule(uint8_t mode) {
  if (mode == 7) return false;
  // Only an EGA or VGA BIOS answers: the colour/monochrome byte stays FFh on a CGA.
  Registers r;
  r.SetAh(0x12);
  r.SetBl(0x10);
  r.SetBh(0xFF);
  CallInterrupt(0x10, r);
  return r.Bh() == 0xFF;
}

void ReadCursorPosition(uint8_t& column, uint8_t& row) {
  Registers r;
  r.SetAh(0x03);
  r.SetBh(0);
  CallInterrupt(0x10, r);
  column = static_cast<uint8_t>(r.Dl() + 1);
  row = static_cast<uint8_t>(r.Dh() + 1);
}

void PlaceCursor(uint8_t column, uint8_t row) {
  BiosSetCursor(static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1));
}

void StartConsole() {
  Registers r;
  r.SetAh(0x0F);
  CallInterrupt(0x10, r);
  uint8_t mode = r.Al();
  // Only modes 0 to 3 and 7 are kept; any other is replaced by mode 3 before RecomputeState
  // measures the screen.
  if (mode != 7 && mode > 3) {
    Registers set;
    set.ax = 0x0003;
    CallInterrupt(0x10, set);
  }
  RecomputeState();
  Registers read;
  read.SetAh(0x08);
  read.SetBh(0);
  CallInterrupt(0x10, read);
  // The attribute found at the cursor becomes the normal one, without bit 7.
  Console.NormalAttribute = read.Ah() & 0x7F;
  Console.TextAttribute = Console.NormalAttribute;
  Console.StopOnBreak = true;
  Console.BreakPending = false;
  Console.KeyHalfPending = false;
  // Pause sleeps on the machine's clock, so there is no loop to calibrate.
  SetInterruptVector(0x1B, BreakHandler);
}

void SetTextWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  // Bounds that do not fit leave both the window and the cursor as they were.
  if (left < 1 || left > right || right > Console.ScreenColumns) return;
  if (top < 1 || top > bottom || bottom > Console.ScreenRows) return;
  Console.TextWindow = {left, top, right, bottom};
  PlaceCursor(left, top);
}

void MoveCursor(uint8_t column, uint8_t row) {
  const TextWindowRecord& w = Console.TextWindow;
  // In a window from column 10 to 20, columns 1 to 11 are accepted, and 11 lands on absolute
  // column 20.
  if (column < 1 || column > w.Right - w.Left + 1) return;
  if (row < 1 || row > w.Bottom - w.Top + 1) return;
  PlaceCursor(static_cast<uint8_t>(w.Left + column - 1), static_cast<uint8_t>(w.Top + row - 1));
}

uint8_t CursorColumn() {
  uint8_t column, row;
  ReadCursorPosition(column, row);
  return static_cast<uint8_t>(column - Console.TextWindow.Left + 1);
}

uint8_t CursorRow() {
  uint8_t column, row;
  ReadCursorPosition(column, row);
  return static_cast<uint8_t>(row - Console.TextWindow.Top + 1);
}

void ClearWindow() {
  const TextWindowRecord& w = Console.TextWindow;
  BiosScroll(0, Console.TextAttribute, w.Left, w.Top, w.Right, w.Bottom);
  PlaceCursor(w.Left, w.Top);
}

void ClearToLineEnd() {
  uint8_t column, row;
  ReadCursorPosition(column, row);
  // Right of the window the rectangle would have its left edge beyond its right one.
  if (column > Console.TextWindow.Right) return;
  BiosScroll(0, Console.TextAttribute, column, row, Console.TextWindow.Right, row);
}

void SetForeground(uint8_t colour) {
  // Bit 7 is dropped here and set again only for colours from 16 up: colour 20 on attribute 17h
  // gives 94h, and colour 4 gives 14h.
  uint8_t a = Console.TextAttribute & 0x70;
  Console.TextAttribute = colour < 16 ? static_cast<uint8_t>(a | colour)
                                      : static_cast<uint8_t>(a | (colour & 0x0F) | 0x80);
}

void SetBackground(uint8_t colour) {
  // Unlike SetForeground, this keeps bit 7 as it is.
  Console.TextAttribute =
      static_cast<uint8_t>((Console.TextAttribute & 0x8F) | ((colour & 7) << 4));
}

void UseNormalAttribute() {
  Console.TextAttribute = Console.NormalAttribute;
}

void ResetTextMode(uint16_t mode) {
  uint8_t m = mode & 0xFF;
  if (m != 7 && m > 3) m = 3;
  Registers r;
  r.SetAh(0x00);
  r.SetAl(m);
  CallInterrupt(0x10, r);
  RecomputeState();
  Console.TextAttribute = Console.NormalAttribute;
}

bool KeyWaiting() {
  if (Console.KeyHalfPending) return true;
  Registers r;
  r.SetAh(0x01);
  CallInterrupt(0x16, r);
  return !r.ZeroFlag();
}

uint8_t NextKey() {
  uint8_t key;
  if (Console.KeyHalfPending) {
    Console.KeyHalfPending = false;
    key = Console.PendingKey;
  } else {
    Registers r;
    r.SetAh(0x00);
    CallInterrupt(0x16, r);
    key = r.Al();
    if (key == 0) {
      if (r.Ah() == 0) {
        // A character and scan code that are both 0 are what the BIOS queues for Ctrl-Break; the
        // caller gets 3.
        key = 3;  // Ctrl-Break
      } else {
        // An extended key takes two calls: this one returns 0, the next returns the scan code.
        // KeyWaiting reports true in between.
        Console.PendingKey = r.Ah();
        Console.KeyHalfPending = true;
      }
    }
  }
  CtrlBreakCheck();
  return key;
}

void Pause(uint16_t milliseconds) {
  SleepMilliseconds(milliseconds);
}

void StartTone(uint16_t hertz) {
  // The divisor has to fit 16 bits: 18 hertz would need 66287, while 19 needs 62799.
  if (hertz <= 18) return;
  uint16_t divisor = static_cast<uint16_t>(1193181u / hertz);
  uint8_t gate = InPort(0x61);
  // With both speaker bits already on, the timer has been set up, and a new divisor alone changes
  // the pitch.
  if ((gate & 3) == 0) {
    OutPort(0x61, gate | 3);
    OutPort(0x43, 0xB6);
  }
  // The timer takes the low byte first: 440 hertz gives 2711, sent as 97h and then 0Ah.
  OutPort(0x42, divisor & 0xFF);
  OutPort(0x42, divisor >> 8);
}

void StopTone() {
  OutPort(0x61, InPort(0x61) & 0xFC);
}

void ConsoleWrite(std::string_view text) {
  uint8_t column, row;
  ReadCursorPosition(column, row);
  const TextWindowRecord& w = Console.TextWindow;
  size_t i = 0;
  while (i < text.size()) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c == 7 || c == 8 || c == 10 || c == 13) {
      switch (c) {
        case 7: {
          Registers r;
          r.ax = 0x0E07;
          CallInterrupt(0x10, r);
          break;
        }
        case 8:
          // Backspace only moves the cursor, stopping at the window's left edge; the cell keeps
          // its character.
          if (column > w.Left) --column;
          break;
        case 10:
          LineFeed(row);
          break;
        default:
          column = w.Left;
          break;
      }
      ++i;
      continue;
    }
    // A run of ordinary characters, cut where the row ends.
    size_t end = i;
    // Other control codes, ESC among them, count as ordinary characters and are stored as cells.
    while (end < text.size()) {
      uint8_t d = static_cast<uint8_t>(text[end]);
      if (d == 7 || d == 8 || d == 10 || d == 13) break;
      ++end;
    }
    while (i < end) {
      // A cursor right of the window (placed there from outside) still takes one character,
      // which then wraps.
      int room = std::max(w.Right - column + 1, 1);
      // With column 78 and right edge 80, a run of 5 is cut to 3; column becomes 81, wraps to the
      // left edge, and the next round stores the other 2.
      int count = static_cast<int>(std::min<size_t>(end - i, static_cast<size_t>(room)));
      if (Console.DirectScreenWrites) {
        StoreRun(column, row, text.data() + i, count);
        column = static_cast<uint8_t>(column + count);
        if (column > w.Right) {
          column = w.Left;
          LineFeed(row);
        }
      } else {
        WriteCharsBios(column, row, text.data() + i, count);
      }
      i += static_cast<size_t>(count);
    }
  }
  // Direct stores do not move the BIOS cursor, and the next write starts from it.
  PlaceCursor(column, row);
  CtrlBreakCheck();
}

void ConsoleWriteLine(std::string_view text) {
  // Joined first, so that text and line end share one cursor read and one cursor update.
  std::string line(text);
  line += "\r\n";
  ConsoleWrite(line);
}
