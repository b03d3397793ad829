// The video BIOS's text services on page 0 of text memory: cursor type and position, window
// scroll, character reads and writes, teletype (with the BIOS beep), and the text state the
// hosts read (mode, columns, cells, cursor).
#include <algorithm>
#include <cstring>

#include "platform/Timing.h"
#include "platform/pc/Audio.h"
#include "platform/pc/CharacterGenerator.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Video.h"
#include "platform/pc/VideoBios.h"

bool IsTextMode(uint8_t mode) {
  return mode <= 3 || mode == 7;
}

int Columns() {
  return Pc.Bda[kBdaColumns] ? Pc.Bda[kBdaColumns] : 80;
}
int Rows() {
  return Pc.Bda[kBdaRowsMinusOne] + 1;
}

void CursorOf(uint8_t page, uint8_t& column, uint8_t& row) {
  column = Pc.Bda[kBdaCursorPositions + (page & 7) * 2];
  row = Pc.Bda[kBdaCursorPositions + (page & 7) * 2 + 1];
}

void SetCursorOf(uint8_t page, uint8_t column, uint8_t row) {
  Pc.Bda[kBdaCursorPositions + (page & 7) * 2] = column;
  Pc.Bda[kBdaCursorPositions + (page & 7) * 2 + 1] = row;
  if (page == 0) {
    uint16_t location = static_cast<uint16_t>(row * Columns() + column);
    Pc.Vga.Crtc[0x0E] = location >> 8;
    Pc.Vga.Crtc[0x0F] = location & 0xFF;
  }
}

uint8_t* Cell(int column, int row) {
  return &Pc.TextMemory[((row * Columns() + column) * 2) & 0x7FFE];
}

void ScrollUp(uint8_t lines, uint8_t attribute, int top, int left, int bottom, int right) {
  bottom = std::min(bottom, Rows() - 1);
  right = std::min(right, Columns() - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines >= height) lines = static_cast<uint8_t>(height);
  for (int row = top; row <= bottom; ++row) {
    int from = row + lines;
    for (int column = left; column <= right; ++column) {
      uint8_t* cell = Cell(column, row);
      if (from <= bottom) {
        std::memcpy(cell, Cell(column, from), 2);
      } else {
        cell[0] = ' ';
        cell[1] = attribute;
      }
    }
  }
}

namespace {

void Beep() {
  // The BIOS beep: about 896 Hz for a quarter of a second.
  uint16_t divisor = 0x533;
  Pc.TimerControl = 0xB6;
  Pc.Timer2Divisor = divisor;
  uint8_t gate = Pc.Port61;
  Pc.Port61 = gate | 3;
  UpdateSpeaker();
  SleepMilliseconds(250);
  Pc.Port61 = gate;
  UpdateSpeaker();
}

}  // namespace

void Teletype(uint8_t ch) {
  uint8_t column, row;
  CursorOf(0, column, row);
  switch (ch) {
    case 7:
      Beep();
      return;
    case 8:
      if (column > 0) --column;
      break;
    case 10:
      ++row;
      break;
    case 13:
      column = 0;
      break;
    default:
      Cell(column, row)[0] = ch;
      if (++column >= Columns()) {
        column = 0;
        ++row;
      }
      break;
  }
  if (row >= Rows()) {
    ScrollUp(1, Cell(column, Rows() - 1)[1], 0, 0, Rows() - 1, Columns() - 1);
    row = static_cast<uint8_t>(Rows() - 1);
  }
  SetCursorOf(0, column, row);
}

bool InTextMode() {
  return IsTextMode(Pc.Vga.Mode);
}
int TextColumns() {
  return Columns();
}
int TextRows() {
  // No more rows than text memory holds.
  const int rows = 400 / CharacterScanLines(), most = 0x8000 / (Columns() * 2);
  return rows < most ? rows : most;
}
const uint8_t* TextPage() {
  return Pc.TextMemory;
}
bool CursorHidden() {
  return (Pc.Vga.Crtc[0x0A] & 0x20) != 0;
}
void CursorLocation(int& column0, int& row0) {
  int location = (Pc.Vga.Crtc[0x0E] << 8) | Pc.Vga.Crtc[0x0F];
  column0 = location % Columns();
  row0 = location / Columns();
}
void CursorScanLines(int& start, int& end) {
  start = Pc.Vga.Crtc[0x0A] & 0x1F;
  end = Pc.Vga.Crtc[0x0B] & 0x1F;
}

namespace {

// The VGA BIOS's cursor emulation: programs written for the CGA's 8-line cells give their
// cursor in those lines, and the BIOS moves it onto the taller cell. Shapes with bits 5 to 7 set
// (hidden, or skewed), a wrapping one that ends at line 0 and ones that end at line 3 or above
// stay as given; a wrapping one runs from its end to the bottom; a shape of three lines or more
// reaches the bottom (from the cell's middle when it starts below line 2); a short one keeps its
// height, ending at the bottom, on cells taller than 13 lines one line above it.
void EmulatedCursor(uint8_t& start, uint8_t& end) {
  const int last = Pc.Bda[kBdaCharHeight] - 1;
  if (last < 8 || (start & 0xE0) || (end & 0xE0)) return;
  if (end < start) {
    if (end == 0) return;
    start = end;
    end = static_cast<uint8_t>(last);
    return;
  }
  if (end <= 3) return;
  if (start + 2 < end) {
    if (start > 2) start = static_cast<uint8_t>((last + 1) / 2);
    end = static_cast<uint8_t>(last);
    return;
  }
  int first = start - end + last, bottom = last;
  if (last > 12) --first, --bottom;
  start = static_cast<uint8_t>(first);
  end = static_cast<uint8_t>(bottom);
}

}  // namespace

// Functions 01h, 02h, 03h, 06h, 08h, 09h and 0Eh.
void TextService(Registers& r) {
  switch (r.Ah()) {
    case 0x01: {
      // The BIOS data area keeps the shape as given, the CRT controller gets it emulated.
      uint8_t start = r.Ch(), end = r.Cl();
      const DisplayKind display = Pc.Profile.Display;
      if (display == DisplayKind::Vga || display == DisplayKind::VgaMono) {
        EmulatedCursor(start, end);
      }
      Pc.Vga.Crtc[0x0A] = start;
      Pc.Vga.Crtc[0x0B] = end;
      Pc.Bda[kBdaCursorType] = r.Cl();
      Pc.Bda[kBdaCursorType + 1] = r.Ch();
      break;
    }
    case 0x02:
      SetCursorOf(r.Bh(), r.Dl(), r.Dh());
      break;
    case 0x03: {
      uint8_t column, row;
      CursorOf(r.Bh(), column, row);
      r.SetDl(column);
      r.SetDh(row);
      r.cx = static_cast<uint16_t>((Pc.Bda[kBdaCursorType + 1] << 8) | Pc.Bda[kBdaCursorType]);
      break;
    }
    case 0x06:
      if (IsTextMode(Pc.Vga.Mode)) ScrollUp(r.Al(), r.Bh(), r.Ch(), r.Cl(), r.Dh(), r.Dl());
      break;
    case 0x08: {
      uint8_t column, row;
      CursorOf(r.Bh(), column, row);
      uint8_t* cell = Cell(column, row);
      r.SetAl(cell[0]);
      r.SetAh(cell[1]);
      break;
    }
    case 0x09: {
      uint8_t column, row;
      CursorOf(r.Bh(), column, row);
      int start = row * Columns() + column;
      int end = std::min(start + r.cx, Columns() * Rows());
      for (int i = start; i < end; ++i) {
        Pc.TextMemory[i * 2] = r.Al();
        Pc.TextMemory[i * 2 + 1] = r.Bl();
      }
      break;
    }
    case 0x0E:
      Teletype(r.Al());
      break;
    default:
      break;
  }
}
