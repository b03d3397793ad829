// The video BIOS services of the emulated VGA: mode set, cursor type and position, window
// scroll, character reads and writes, teletype, palette registers and Dac blocks, font,
// EGA information and display combination. Text services work on page 0 of text memory.
#include "platform/pc/Video.h"

#include <algorithm>
#include <cstring>

#include "platform/Timing.h"
#include "platform/pc/AttributeMode.h"
#include "platform/pc/Audio.h"
#include "platform/pc/Host.h"
#include "platform/pc/Pc.h"

namespace {

// The EGA-compatible 64 colours: bits 0-2 give two thirds of blue, green, red, bits 3-5 one
// third of each.
void LoadEgaDac() {
  for (int i = 0; i < 64; ++i) {
    uint8_t b = ((i & 1) ? 42 : 0) + ((i & 8) ? 21 : 0);
    uint8_t g = ((i & 2) ? 42 : 0) + ((i & 16) ? 21 : 0);
    uint8_t r = ((i & 4) ? 42 : 0) + ((i & 32) ? 21 : 0);
    Pc.Vga.Dac[i][0] = r;
    Pc.Vga.Dac[i][1] = g;
    Pc.Vga.Dac[i][2] = b;
  }
  for (int i = 64; i < 256; ++i) std::memset(Pc.Vga.Dac[i], 0, 3);
}

// The 16 colours of the 200-line modes, as a CGA monitor shows them: bits 0-2 give blue, green
// and red at two thirds, bit 4 adds a third to each (intensity), bits 3 and 5 are not looked at;
// colour 6 is brown rather than dark yellow.
void LoadCgaDac() {
  for (int i = 0; i < 64; ++i) {
    uint8_t r = (i & 4) ? 42 : 0, g = (i & 2) ? 42 : 0, b = (i & 1) ? 42 : 0;
    if ((i & 0x17) == 6) g = 21;
    if (i & 0x10) r += 21, g += 21, b += 21;
    Pc.Vga.Dac[i][0] = r;
    Pc.Vga.Dac[i][1] = g;
    Pc.Vga.Dac[i][2] = b;
  }
  for (int i = 64; i < 256; ++i) std::memset(Pc.Vga.Dac[i], 0, 3);
}

// The 256 colours of mode 19: the 16 text colours, a grey ramp, then nine blocks of 24 hues
// walking the colour circle from blue (three saturations at each of three brightnesses), and
// eight blacks.
void LoadMode19Dac() {
  static const uint8_t kEga16[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                        {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  static const uint8_t kGrey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  // Each block's five levels: the lowest component, three steps, the highest component.
  static const uint8_t kBlocks[9][5] = {
      {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F},
      {0x2D, 0x31, 0x36, 0x3A, 0x3F}, {0x00, 0x07, 0x0E, 0x15, 0x1C},
      {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
      {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10},
      {0x0B, 0x0C, 0x0D, 0x0F, 0x10}};
  for (int i = 0; i < 16; ++i) std::memcpy(Pc.Vga.Dac[i], kEga16[i], 3);
  for (int i = 0; i < 16; ++i) std::memset(Pc.Vga.Dac[16 + i], kGrey[i], 3);
  static const int kMovingComponent[6] = {0, 2, 1, 0, 2, 1}, kHighComponent[6] = {2, 0, 0, 1, 1, 2};
  int index = 32;
  for (const auto& level : kBlocks) {
    // Six sectors of four steps: red rises, blue falls, green rises, red falls, blue rises,
    // green falls (blue, magenta, red, yellow, green, cyan and back towards blue).
    for (int h = 0; h < 24; ++h) {
      int sector = h / 4, step = h % 4;
      uint8_t lo = level[0], hi = level[4], up = level[step], down = level[4 - step];
      uint8_t rgb[3] = {lo, lo, lo};
      rgb[kHighComponent[sector]] = hi;
      rgb[kMovingComponent[sector]] = (sector % 2 == 0) ? up : down;
      std::memcpy(Pc.Vga.Dac[index++], rgb, 3);
    }
  }
  for (; index < 256; ++index) std::memset(Pc.Vga.Dac[index], 0, 3);
}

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

// The sequencer's map mask and the graphics controller as the BIOS leaves them after a mode
// set: set/reset off, no rotation or logical function, all bits writable; the planar modes
// write all four planes in write mode 0 and read plane 0.
void LoadModeRegisters(uint8_t mode) {
  VgaState& v = Pc.Vga;
  std::memset(v.Graphics, 0, sizeof v.Graphics);
  std::memset(v.Latch, 0, sizeof v.Latch);
  v.Graphics[8] = 0xFF;
  switch (mode) {
    case 4:
    case 5:
      v.Sequencer[2] = 0x03;
      v.Graphics[5] = 0x30;
      v.Graphics[6] = 0x0F;
      break;
    case 6:
      v.Sequencer[2] = 0x01;
      v.Graphics[6] = 0x0D;
      break;
    case 19:
      v.Sequencer[2] = 0x0F;
      v.Graphics[5] = 0x40;
      v.Graphics[6] = 0x05;
      v.Graphics[7] = 0x0F;
      break;
    default:
      if (IsTextMode(mode)) {
        v.Sequencer[2] = 0x03;
        v.Graphics[5] = 0x10;
        v.Graphics[6] = mode == 7 ? 0x0A : 0x0E;
      } else {
        v.Sequencer[2] = 0x0F;
        v.Graphics[6] = 0x05;
        v.Graphics[7] = 0x0F;
      }
      break;
  }
}

}  // namespace

void LoadDefaultColours(uint8_t mode) {
  // Palette registers as the VGA BIOS sets them; the text modes and the 350- and 480-line
  // graphics modes use the 64 EGA colours, the 200-line graphics modes the CGA colours.
  static const uint8_t kText[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  static const uint8_t kMonoText[16] = {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
                                        0x10, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18};
  // Mode 4: CGA palette 1 at high intensity (cyan, magenta, white) over black.
  static const uint8_t kCga4[16] = {0x00, 0x13, 0x15, 0x17, 0x02, 0x04, 0x06, 0x07,
                                    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
  static const uint8_t kCga2[16] = {0x00, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17,
                                    0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17};
  VgaState& v = Pc.Vga;
  v.Border = 0;
  switch (mode) {
    case 4:
    case 5:
      std::memcpy(v.PaletteRegisters, kCga4, 16);
      LoadCgaDac();
      break;
    case 6:
      std::memcpy(v.PaletteRegisters, kCga2, 16);
      LoadCgaDac();
      break;
    case 7:
      std::memcpy(v.PaletteRegisters, kMonoText, 16);
      LoadEgaDac();
      break;
    case 19:
      for (int i = 0; i < 16; ++i) v.PaletteRegisters[i] = static_cast<uint8_t>(i);
      LoadMode19Dac();
      break;
    default:
      std::memcpy(v.PaletteRegisters, kText, 16);
      LoadEgaDac();
      break;
  }
}

void SetBiosVideoMode(uint8_t mode, bool clearMemory) {
  VgaState& v = Pc.Vga;
  v.Mode = mode;
  Pc.Bda[kBdaVideoMode] = mode;
  bool text = IsTextMode(mode);
  uint8_t columns = (mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 19) ? 40 : 80;
  Pc.Bda[kBdaColumns] = columns;
  Pc.Bda[kBdaColumns + 1] = 0;
  uint8_t rows = 25;
  if (mode == 16) rows = 25;
  if (mode == 18) rows = 30;
  Pc.Bda[kBdaRowsMinusOne] = static_cast<uint8_t>(rows - 1);
  uint8_t height = HasEgaBios(Pc.Profile) ? (Pc.Profile.Display == DisplayKind::Ega ||
                                                     Pc.Profile.Display == DisplayKind::EgaMono
                                                 ? 14
                                                 : 16)
                                          : 8;
  if (!text) height = mode == 18 || mode == 17 ? 16 : (mode == 16 ? 14 : 8);
  Pc.Bda[kBdaCharHeight] = height;
  Pc.Bda[kBdaActivePage] = 0;
  for (int p = 0; p < 8; ++p) SetCursorOf(static_cast<uint8_t>(p), 0, 0);
  // The mode's default cursor: the two lines above the bottom of the cell.
  v.Crtc[0x0A] = static_cast<uint8_t>(height - 3);
  v.Crtc[0x0B] = static_cast<uint8_t>(height - 2);
  Pc.Bda[kBdaCursorType] = 0x07;
  Pc.Bda[kBdaCursorType + 1] = 0x06;
  // Video memory is cleared (unless the caller asked to keep it): text modes to blanks in
  // attribute 07h, graphics modes to 0.
  if (clearMemory && text) {
    // One blank cell, then the filled part copied onto the rest, doubling each time.
    Pc.TextMemory[0] = ' ';
    Pc.TextMemory[1] = 0x07;
    for (size_t filled = 2; filled < sizeof Pc.TextMemory; filled *= 2) {
      std::memcpy(Pc.TextMemory + filled, Pc.TextMemory, filled);
    }
  } else if (clearMemory) {
    std::memset(Pc.TextMemory, 0, sizeof Pc.TextMemory);
    std::memset(Pc.LinearMemory, 0, sizeof Pc.LinearMemory);
    std::memset(Pc.Planes, 0, sizeof Pc.Planes);
  }
  LoadModeRegisters(mode);
  LoadDefaultColours(mode);
  ResetAttributeMode();
  v.FrameHz = mode == 18 || mode == 17 ? 59.94 : 70.086;
  v.ModeEpochMicros = Host().NowMicros();
}

void VideoService(Registers& r) {
  switch (r.Ah()) {
    case 0x00:
      // Bit 7 of the mode number keeps video memory as it is.
      SetBiosVideoMode(r.Al() & 0x7F, (r.Al() & 0x80) == 0);
      break;
    case 0x01:
      Pc.Vga.Crtc[0x0A] = r.Ch();
      Pc.Vga.Crtc[0x0B] = r.Cl();
      Pc.Bda[kBdaCursorType] = r.Cl();
      Pc.Bda[kBdaCursorType + 1] = r.Ch();
      break;
    case 0x02:
      SetCursorOf(r.Bh(), r.Dl(), r.Dh());
      break;
    case 0x03: {
      uint8_t column, row;
      CursorOf(r.Bh(), column, row);
      r.SetDl(column);
      r.SetDh(row);
      r.cx = static_cast<uint16_t>((Pc.Vga.Crtc[0x0A] << 8) | Pc.Vga.Crtc[0x0B]);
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
    case 0x0F:
      r.SetAl(Pc.Vga.Mode);
      r.SetAh(static_cast<uint8_t>(Columns()));
      r.SetBh(0);
      break;
    case 0x10:
      if (r.Al() == 0x03) {
        ToggleBlinkService(r);
      } else if (r.Al() == 0x02 && r.Table) {
        const uint8_t* table = static_cast<const uint8_t*>(r.Table);
        for (int i = 0; i < 16; ++i) Pc.Vga.PaletteRegisters[i] = table[i] & 0x3F;
        Pc.Vga.Border = table[16];
      } else if (r.Al() == 0x12 && r.Table) {
        const uint8_t* table = static_cast<const uint8_t*>(r.Table);
        for (int i = 0; i < r.cx && r.bx + i < 256; ++i) {
          for (int c = 0; c < 3; ++c) Pc.Vga.Dac[r.bx + i][c] = table[i * 3 + c] & 0x3F;
        }
      }
      break;
    case 0x11:
      if (r.Al() == 0x30 && HasEgaBios(Pc.Profile)) {
        r.cx = Pc.Bda[kBdaCharHeight];
        r.SetDl(Pc.Bda[kBdaRowsMinusOne]);
      }
      break;
    case 0x12:
      if (r.Bl() == 0x10 && HasEgaBios(Pc.Profile)) {
        r.SetBh(IsMonochromeProfile(Pc.Profile) ? 1 : 0);
        r.SetBl(3);  // 256 KiB
        r.cx = 0x0009;
      }
      break;
    case 0x1A:
      if (r.Al() == 0x00 && AnswersDisplayCombination(Pc.Profile)) {
        r.SetAl(0x1A);
        r.SetBl(Pc.Profile.DisplayCode);
        r.SetBh(0);
      }
      break;
    default:
      break;
  }
}

bool InTextMode() {
  return IsTextMode(Pc.Vga.Mode);
}
int TextColumns() {
  return Columns();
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
