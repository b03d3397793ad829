// The character generator's state read from the VGA's registers, and the font maps in plane 2.
#include "platform/pc/CharacterGenerator.h"

#include <cstring>

#include "platform/pc/Pc.h"

uint32_t FontMapOffset(int map) {
  // The low two bits choose a 16 KiB step and bit 2 adds 8 KiB, so map 5 gives 0x4000 + 0x2000 =
  // 0x6000.
  return static_cast<uint32_t>((map & 3) * 0x4000 + ((map & 4) ? 0x2000 : 0));
}

const uint8_t* FontMap(int map) {
  return &Pc.Planes[2][FontMapOffset(map)];
}

void SelectedFontMaps(int& b, int& a) {
  const uint8_t select = Pc.Vga.Sequencer[3];
  // Each map's high bit sits apart from its low two and is shifted down to bit 2: select 0x24
  // gives b = 0, a = 5.
  b = (select & 3) | ((select >> 2) & 4);
  a = ((select >> 2) & 3) | ((select >> 3) & 4);
}

void WriteFontGlyphs(int map, const uint8_t* table, int count, int first, int bytesPerGlyph) {
  if (bytesPerGlyph <= 0) return;
  const int rows = bytesPerGlyph < kFontSlotBytes ? bytesPerGlyph : kFontSlotBytes;
  uint8_t* slots = &Pc.Planes[2][FontMapOffset(map & 7)];
  for (int i = 0; i < count && first + i < 256; ++i) {
    // Skipped glyphs still use up table entries: with first = -2, glyph 2 lands in slot 0.
    if (first + i < 0) continue;
    std::memcpy(slots + (first + i) * kFontSlotBytes,
                table + static_cast<size_t>(i) * bytesPerGlyph, static_cast<size_t>(rows));
  }
}

int DotsPerCharacter() {
  return (Pc.Vga.Sequencer[1] & 1) ? 8 : 9;
}

bool LineGraphicsEnabled() {
  return (Pc.Vga.AttributeModeControl & 0x04) != 0;
}

int CharacterScanLines() {
  // The mask keeps the height within 1 to 32, never more than a font slot holds.
  return (Pc.Vga.Crtc[0x09] & 0x1F) + 1;
}
