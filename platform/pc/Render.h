// Drawing the emulated display as a picture, as the VGA would show it: text mode as 720x400
// (9-dot cells, the ninth column repeating the eighth for C0h to DFh, blink, the cursor), the
// graphics modes from their video memory, every colour through the palette registers and the
// Dac. Shared by the headless host's PNG dumps (written by picturefile/) and the window, which
// also asks what the picture depends on so that it redraws only when something changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/TextCells.h"

// A Dac entry (6-bit red, green, blue) as 0x00RRGGBB: each level widened to 8 bits with its top
// bits repeated below, as the VGA's linear output and its emulators give them (0 to 0, 63 to FFh).
inline uint32_t DacLevel(uint8_t v) {
  v &= 63;
  return static_cast<uint32_t>((v << 2) | (v >> 4));
}
inline uint32_t DacRgb(const uint8_t* entry) {
  auto c = DacLevel;
  return (c(entry[0]) << 16) | (c(entry[1]) << 8) | c(entry[2]);
}
// A colour number 0 to 15 as the display shows it: through its palette register to the Dac.
uint32_t PaletteColourRgb(int colour);

struct Frame {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;  // 0x00RRGGBB, row by row
};

// The display at a moment (which decides the blink and cursor phases).
void RenderDisplay(Frame& frame, int64_t nowMicros);

// The same picture as Dac entry numbers, one a dot: what stays while only the Dac changes (a
// fade), so that each step maps the numbers through DacColours instead of drawing again.
struct IndexFrame {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Indices;  // row by row
};
void RenderDisplayIndices(IndexFrame& frame, int64_t nowMicros);
// The 256 Dac entries as 0x00RRGGBB.
void DacColours(uint32_t colours[256]);
// Graphics modes 4, 6, 16, 18 and 19.
void RenderGraphicsMode(Frame& frame);

// The VGA's blink clocks: a character of attribute bit 7 shows for 16 frames and hides for 16;
// the cursor shows for 8 frames and hides for 8. Frames count from the mode set.
bool BlinkPhaseShown(int64_t frameIndex);
bool CursorPhaseShown(int64_t frameIndex);
// The blink rule every host draws by is TextCellBlinks (platform/pc/TextCells.h) over the
// display's text look at a frame (its font, colours, attribute-mode blink bit and blink phase):
// only the cells it names change with the phase, and they show their background alone in the
// hidden phase. The phase turns every 16 frames: NextBlinkTurn is the first turn after the
// moment.
TextLook DisplayTextLook(int64_t frameIndex);
int64_t NextBlinkTurn(int64_t nowMicros);

// Everything the picture at a moment depends on (mode, video memory, palette registers, Dac,
// cursor, and the blink phases where something on screen blinks): equal inputs draw equal
// pictures.
struct DisplayInputs {
  std::vector<uint8_t> Bytes;
};
void CaptureDisplayInputs(DisplayInputs& inputs, int64_t nowMicros);
// Whether two captures differ in the Dac at most (the picture's Dac entry numbers are the same).
bool SameDisplayButDac(const DisplayInputs& a, const DisplayInputs& b);
// The first moment after nowMicros at which the picture changes by itself (a blinking character
// or the cursor), or INT64_MAX when it stays as it is until the machine changes it.
int64_t NextDisplayChange(int64_t nowMicros);
