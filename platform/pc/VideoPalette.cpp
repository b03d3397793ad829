// The video BIOS's colours: the Dac contents and palette registers each mode starts with (the
// 64 EGA colours, the CGA's 16, mode 19's 256) and the palette service, function 10h:
//
//   AL=00h  attribute controller register BL (00h-0Fh the palette registers; 10h mode control,
//           11h border, 12h colour plane enable, 13h horizontal panning, 14h colour select) = BH
//   AL=01h  border (overscan) = BH              AL=02h  palette registers and border from the
//                                                       17 bytes at ES:DX (Registers::Table)
//   AL=03h  BL 0: attribute bit 7 brightens the background, 1: it blinks
//   AL=07h  BH = palette register BL            AL=08h  BH = the border
//   AL=09h  the 16 palette registers and the border into the 17 bytes at ES:DX
//           (Registers::Buffer)
//   AL=10h  Dac entry BX = DH red, CH green, CL blue (6 bits each)
//   AL=12h  CX Dac entries from BX on, from ES:DX (3 bytes each, red, green, blue)
//   AL=13h  colour pages: BL 0 chooses BH 0 (four pages of 64 entries) or 1 (sixteen of 16);
//           BL 1 selects page BH
//   AL=15h  DH, CH, CL = Dac entry BX           AL=17h  CX Dac entries from BX on into ES:DX
//                                                       (Registers::Buffer)
//   AL=1Ah  BL = the page size chosen (0 or 1), BH = the page selected
//   AL=1Bh  CX Dac entries from BX on turned to their grey: 30 % red, 59 % green, 11 % blue
//   Dac blocks stop at entry 255. The program's own Dac writes (ports 3C8h/3C9h, Dac.cpp) reach
//   the same entries.
#include <cstring>

#include "platform/pc/AttributeMode.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Video.h"
#include "platform/pc/VideoBios.h"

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

// The monochrome display's levels, as the VGA BIOS loads them for mode 7: each 32 entries are
// eight of black, eight of normal (2Ah), eight of black and eight of bright (3Fh), in grey.
void LoadMonochromeDac() {
  static const uint8_t kLevels[4] = {0, 0x2A, 0, 0x3F};
  for (int i = 0; i < 64; ++i) std::memset(Pc.Vga.Dac[i], kLevels[(i / 8) % 4], 3);
  for (int i = 64; i < 256; ++i) std::memset(Pc.Vga.Dac[i], 0, 3);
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
  v.ColourPlaneEnable = 0x0F;
  v.HorizontalPanning = 0;
  v.ColourSelect = 0;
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
      LoadMonochromeDac();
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

namespace {

constexpr uint8_t kColourPageBit = 0x80;  // in the mode control register: 16 pages of 16

void SetAttributeRegister(uint8_t index, uint8_t value) {
  VgaState& v = Pc.Vga;
  if (index < 16) {
    v.PaletteRegisters[index] = value & 0x3F;
    return;
  }
  switch (index) {
    case 0x10:
      v.AttributeModeControl = value;
      break;
    case 0x11:
      v.Border = value;
      break;
    case 0x12:
      v.ColourPlaneEnable = value & 0x0F;
      break;
    case 0x13:
      v.HorizontalPanning = value & 0x0F;
      break;
    case 0x14:
      v.ColourSelect = value & 0x0F;
      break;
    default:
      break;
  }
}

void ColourPages(const Registers& r) {
  VgaState& v = Pc.Vga;
  if (r.Bl() == 0) {
    v.AttributeModeControl = static_cast<uint8_t>((v.AttributeModeControl & ~kColourPageBit) |
                                                  (r.Bh() & 1 ? kColourPageBit : 0));
  } else if (r.Bl() == 1) {
    // Four pages of 64 take the page in colour select bits 2-3, sixteen of 16 in bits 0-3.
    v.ColourSelect = (v.AttributeModeControl & kColourPageBit) ? r.Bh() & 0x0F : (r.Bh() & 3) << 2;
  }
}

void ColourPageState(Registers& r) {
  const VgaState& v = Pc.Vga;
  const bool sixteen = (v.AttributeModeControl & kColourPageBit) != 0;
  r.SetBl(sixteen ? 1 : 0);
  r.SetBh(static_cast<uint8_t>(sixteen ? v.ColourSelect & 0x0F : (v.ColourSelect >> 2) & 3));
}

void SumToGrey(uint16_t first, uint16_t count) {
  for (int i = first; i < first + count && i < 256; ++i) {
    uint8_t* entry = Pc.Vga.Dac[i];
    const int grey = (entry[0] * 77 + entry[1] * 151 + entry[2] * 28 + 128) >> 8;
    std::memset(entry, grey > 63 ? 63 : grey, 3);
  }
}

}  // namespace

// Function 10h (the functions at the top of this file).
void PaletteService(Registers& r) {
  VgaState& v = Pc.Vga;
  const uint8_t* table = static_cast<const uint8_t*>(r.Table);
  uint8_t* buffer = static_cast<uint8_t*>(r.Buffer);
  switch (r.Al()) {
    case 0x00:
      SetAttributeRegister(r.Bl(), r.Bh());
      break;
    case 0x01:
      v.Border = r.Bh();
      break;
    case 0x02:
      if (!table) break;
      for (int i = 0; i < 16; ++i) v.PaletteRegisters[i] = table[i] & 0x3F;
      v.Border = table[16];
      break;
    case 0x03:
      ToggleBlinkService(r);
      break;
    case 0x07:
      if (r.Bl() < 16) r.SetBh(v.PaletteRegisters[r.Bl()]);
      break;
    case 0x08:
      r.SetBh(v.Border);
      break;
    case 0x09:
      if (!buffer) break;
      std::memcpy(buffer, v.PaletteRegisters, 16);
      buffer[16] = v.Border;
      break;
    case 0x10:
      if (r.bx >= 256) break;
      v.Dac[r.bx][0] = r.Dh() & 0x3F;
      v.Dac[r.bx][1] = r.Ch() & 0x3F;
      v.Dac[r.bx][2] = r.Cl() & 0x3F;
      break;
    case 0x12:
      if (!table) break;
      for (int i = 0; i < r.cx && r.bx + i < 256; ++i) {
        for (int c = 0; c < 3; ++c) v.Dac[r.bx + i][c] = table[i * 3 + c] & 0x3F;
      }
      break;
    case 0x13:
      ColourPages(r);
      break;
    case 0x15:
      if (r.bx >= 256) break;
      r.SetDh(v.Dac[r.bx][0]);
      r.SetCh(v.Dac[r.bx][1]);
      r.SetCl(v.Dac[r.bx][2]);
      break;
    case 0x17:
      if (!buffer) break;
      for (int i = 0; i < r.cx && r.bx + i < 256; ++i)
        std::memcpy(buffer + i * 3, v.Dac[r.bx + i], 3);
      break;
    case 0x1A:
      ColourPageState(r);
      break;
    case 0x1B:
      SumToGrey(r.bx, r.cx);
      break;
    default:
      break;
  }
}
