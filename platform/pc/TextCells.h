// Drawing a grid of text cells (glyph, attribute) as the VGA draws text: a font's glyphs (or two
// fonts, attribute bit 3 choosing) in 9-dot cells whose ninth column repeats the eighth for C0h
// to DFh while line graphics are on (or 8-dot cells), 16 colours, and
// attribute bit 7 as blink or, with bright backgrounds, as the background's intensity. The
// emulated display draws its text memory with it, and so does every tool that draws art, so
// that both look the same dot for dot.
#pragma once

#include <cstddef>
#include <cstdint>

struct TextLook {
  const uint8_t* Font = nullptr;  // 256 glyphs of FontHeight rows, leftmost dot in bit 7
  int FontHeight = 16;
  int GlyphStride = 0;  // bytes from one glyph to the next; 0: FontHeight (the VGA's slots: 32)
  // The glyphs of the cells whose attribute has bit 3 set, where they differ from Font (the
  // VGA's 512 glyphs with two font maps selected); null: Font for every cell.
  const uint8_t* SecondFont = nullptr;
  // The values written for colours 0 to 15: 0x00RRGGBB, or anything else a caller wants (colour
  // numbers for an indexed picture).
  uint32_t Colours[16] = {};
  int DotsPerCell = 9;             // 9, or 8 without the ninth column
  bool LineGraphics = true;        // in 9-dot cells, C0h-DFh repeat their eighth dot
  bool WideDots = false;           // each dot doubled across (the 40-column modes)
  bool BrightBackgrounds = false;  // bit 7 selects backgrounds 8 to 15 and nothing blinks
  bool BlinkShown = true;          // the blink phase: false hides characters of bit 7
  // The CRT controller's underline row: cells of foreground 1 over background 0 (01h, 09h, 81h)
  // show it lit in their foreground; a row past the cell underlines nothing.
  int UnderlineRow = 31;
};

// The width of a cell in dots.
inline int TextCellWidth(const TextLook& look) {
  return look.DotsPerCell * (look.WideDots ? 2 : 1);
}

// The rows of a cell's glyph.
inline const uint8_t* TextCellGlyph(uint8_t glyph, uint8_t attribute, const TextLook& look) {
  const uint8_t* font = (attribute & 0x08) && look.SecondFont ? look.SecondFont : look.Font;
  return font + glyph * (look.GlyphStride ? look.GlyphStride : look.FontHeight);
}

// Draws rows x columns cells (two bytes each, glyph then attribute, row after row) into out,
// pitch values from one dot row to the next: columns * TextCellWidth dots across, rows *
// FontHeight down.
void DrawTextCells(const uint8_t* cells, int columns, int rows, const TextLook& look, uint32_t* out,
                   size_t pitch);

// Whether a cell shows the underline row lit in its foreground: foreground 1 over background 0
// (01h, 09h, 81h) where the underline row falls inside the cell (mode 7; the colour text modes
// put it below the cell).
inline bool TextCellUnderlined(uint8_t attribute, const TextLook& look) {
  return look.UnderlineRow < look.FontHeight && (attribute & 0x77) == 0x01;
}

// Whether a cell looks different in the two blink phases: attribute bit 7 without bright
// backgrounds, over a glyph with dots, in a foreground that differs from its background.
bool TextCellBlinks(uint8_t glyph, uint8_t attribute, const TextLook& look);
