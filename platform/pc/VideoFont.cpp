// The video BIOS's character generator services, function 11h: fonts loaded into the font maps
// of plane 2, the character map select, and the font information query.
//
//   AL=00h/10h  load a font: ES:BP the table (Registers::Table), CX glyphs, DX the first glyph,
//               BL the map (0-7), BH bytes (scan lines) per glyph
//   AL=01h/11h  the ROM's 8x14 font into map BL     AL=02h/12h  the ROM's 8x8 font
//   AL=04h/14h  the ROM's 8x16 font
//   The 1xh forms then fit the display to the font's height, as after a mode set: maximum scan
//   line BH-1, rows 400/BH (the BIOS data area's rows and character height, the page size),
//   the cursor on the cell's two lines above its bottom, the underline row of mode 7 on the
//   last line. They are meant to follow a mode set, on page 0.
//   AL=03h      character map select: BL into sequencer index 3 (bits 0, 1, 4: the map for
//               attribute bit 3 clear; 2, 3, 5: for it set)
//   AL=30h      font information: CX bytes per glyph, DL rows - 1, and ES:BP (Registers::Table)
//               by BH: 00h the 8x8 font's glyphs 80h-FFh, 01h the ROM font of the current
//               height, 02h 8x14, 03h 8x8, 04h 8x8 from 80h, 05h/07h the 9-dot replacement
//               lists (empty: the fonts here need no replacements), 06h 8x16
//   A mode set (function 00h) loads the ROM's 8x16 font into map 0 and selects map 0 for both.
//   The services answer on EGA and VGA machines only.
#include <cstring>

#include "platform/pc/CharacterGenerator.h"
#include "platform/pc/Font.h"
#include "platform/pc/Pc.h"
#include "platform/pc/RomFonts.h"
#include "platform/pc/VideoBios.h"

namespace {

const uint8_t kNoReplacements[1] = {0};

const uint8_t* RomFont(int height) {
  switch (height) {
    case 14:
      return VgaFont14();
    case 8:
      return VgaFont8();
    default:
      return VgaFont();
  }
}

// What a 1xh load does after the glyphs: the CRT controller and the BIOS data area fitted to
// cells of `height` scan lines.
void FitDisplayToFont(int height) {
  if (height <= 0 || height > 32) return;
  VgaState& v = Pc.Vga;
  v.Crtc[0x09] = static_cast<uint8_t>((v.Crtc[0x09] & 0xE0) | (height - 1));
  const int rows = TextRows();  // 400 scan lines' worth, as far as text memory reaches
  v.Crtc[0x0A] = static_cast<uint8_t>(height > 3 ? height - 3 : 0);
  v.Crtc[0x0B] = static_cast<uint8_t>(height > 2 ? height - 2 : 0);
  Pc.Bda[kBdaCursorType] = v.Crtc[0x0B];
  Pc.Bda[kBdaCursorType + 1] = v.Crtc[0x0A];
  if (v.Mode == 7) v.Crtc[0x14] = static_cast<uint8_t>(height - 1);
  Pc.Bda[kBdaCharHeight] = static_cast<uint8_t>(height);
  Pc.Bda[kBdaCharHeight + 1] = 0;
  Pc.Bda[kBdaRowsMinusOne] = static_cast<uint8_t>(rows - 1);
  const uint16_t pageBytes = static_cast<uint16_t>(rows * Columns() * 2);
  Pc.Bda[kBdaPageSize] = pageBytes & 0xFF;
  Pc.Bda[kBdaPageSize + 1] = pageBytes >> 8;
}

void LoadRomFont(int map, int height, bool fit) {
  WriteFontGlyphs(map, RomFont(height), 256, 0, height);
  if (fit) FitDisplayToFont(height);
}

void FontInformation(Registers& r) {
  const int height = Pc.Bda[kBdaCharHeight];
  switch (r.Bh()) {
    case 0x00:
      r.Table = VgaFont8() + 128 * 8;
      break;
    case 0x01:
      r.Table = RomFont(height);
      break;
    case 0x02:
      r.Table = VgaFont14();
      break;
    case 0x03:
      r.Table = VgaFont8();
      break;
    case 0x04:
      r.Table = VgaFont8() + 128 * 8;
      break;
    case 0x05:
    case 0x07:
      r.Table = kNoReplacements;
      break;
    case 0x06:
      r.Table = VgaFont();
      break;
    default:
      break;
  }
  r.cx = static_cast<uint16_t>(height);
  r.SetDl(Pc.Bda[kBdaRowsMinusOne]);
}

}  // namespace

void LoadModeFont() {
  WriteFontGlyphs(0, VgaFont(), 256, 0, 16);
  Pc.Vga.Sequencer[3] = 0;
}

void FontService(Registers& r) {
  if (!HasEgaBios(Pc.Profile)) return;
  const int map = r.Bl() & 7;
  switch (r.Al()) {
    case 0x00:
    case 0x10:
      if (!r.Table) break;
      WriteFontGlyphs(map, static_cast<const uint8_t*>(r.Table), r.cx, r.dx, r.Bh());
      if (r.Al() == 0x10) FitDisplayToFont(r.Bh());
      break;
    case 0x01:
    case 0x11:
      LoadRomFont(map, 14, r.Al() == 0x11);
      break;
    case 0x02:
    case 0x12:
      LoadRomFont(map, 8, r.Al() == 0x12);
      break;
    case 0x04:
    case 0x14:
      LoadRomFont(map, 16, r.Al() == 0x14);
      break;
    case 0x03:
      Pc.Vga.Sequencer[3] = r.Bl() & 0x3F;
      break;
    case 0x30:
      FontInformation(r);
      break;
    default:
      break;
  }
}
