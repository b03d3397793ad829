// Drawing the display: text mode as the VGA draws it, and what the picture depends on.
#include "platform/pc/Render.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/pc/AttributeMode.h"
#include "platform/pc/CharacterGenerator.h"
#include "platform/pc/Pc.h"
#include "platform/pc/TextCells.h"

namespace {

constexpr int kScanLines = 400;

// The cursor as the CRT controller draws it: the scan lines start to end of the cell under the
// cursor location, nothing when the start is past the end or the cursor is switched off.
struct CursorCell {
  bool Drawn = false;
  int Column = 0, Row = 0, Start = 0, End = 0;
};

CursorCell CursorInCurrentMode() {
  CursorCell c;
  CursorLocation(c.Column, c.Row);
  CursorScanLines(c.Start, c.End);
  const int cellHeight = CharacterScanLines();
  if (c.End > cellHeight - 1) c.End = cellHeight - 1;
  c.Drawn = !CursorHidden() && c.Start <= c.End && c.Row >= 0 && c.Row < TextRows() &&
            c.Column >= 0 && c.Column < TextColumns();
  return c;
}

}  // namespace

// The text look of the display: the glyphs of the font maps the character map select names in
// plane 2 (a second map for attribute bit 3 where it names two), cells of the CRT controller's
// scan lines and the sequencer's 8 or 9 dots (dots doubled in the 40-column modes), the ninth
// dot by the line graphics bit, the 16 colours through the palette registers and the Dac, bit 7
// as blink or, with blinking switched off in the attribute controller, as the background's
// intensity.
TextLook DisplayTextLook(int64_t frameIndex) {
  TextLook look;
  int b = 0, a = 0;
  SelectedFontMaps(b, a);
  look.Font = FontMap(b);
  look.SecondFont = a != b ? FontMap(a) : nullptr;
  look.GlyphStride = kFontSlotBytes;
  look.FontHeight = CharacterScanLines();
  look.DotsPerCell = DotsPerCharacter();
  look.LineGraphics = LineGraphicsEnabled();
  for (int i = 0; i < 16; ++i) look.Colours[i] = PaletteColourRgb(i);
  look.WideDots = TextColumns() == 40;
  look.BrightBackgrounds = !BlinkEnabled();
  look.BlinkShown = BlinkPhaseShown(frameIndex);
  look.UnderlineRow = Pc.Vga.Crtc[0x14] & 0x1F;
  return look;
}

namespace {

// Whether some cell's look depends on the blink phase.
bool SomethingBlinks() {
  const int cells = TextColumns() * TextRows();
  const uint8_t* page = TextPage();
  const TextLook look = DisplayTextLook(0);
  for (int i = 0; i < cells; ++i) {
    if (TextCellBlinks(page[i * 2], page[i * 2 + 1], look)) return true;
  }
  return false;
}

// Text modes: the cells in 400 scan lines, 720 dots across in 9-dot cells and 640 in 8-dot ones
// (each dot doubled in the 40-column modes); scan lines below the last whole row show the border
// colour. Then the cursor's scan lines in the foreground of the cell under it, the cell's width.
void RenderText(Frame& frame, int64_t nowMicros) {
  const int columns = TextColumns(), rows = TextRows();
  const int64_t frameIndex = FrameIndexAt(nowMicros);
  const TextLook look = DisplayTextLook(frameIndex);
  const int cellWidth = TextCellWidth(look), width = columns * cellWidth;
  frame.Width = width;
  frame.Height = kScanLines;
  frame.Pixels.resize(static_cast<size_t>(width) * kScanLines);
  const uint8_t* page = TextPage();
  DrawTextCells(page, columns, rows, look, frame.Pixels.data(), static_cast<size_t>(width));
  const size_t drawn = static_cast<size_t>(rows) * look.FontHeight * width;
  std::fill(frame.Pixels.begin() + static_cast<std::ptrdiff_t>(drawn), frame.Pixels.end(),
            DacRgb(Pc.Vga.Dac[Pc.Vga.Border]));
  CursorCell cursor = CursorInCurrentMode();
  if (!cursor.Drawn || !CursorPhaseShown(frameIndex)) return;
  const uint32_t fg = look.Colours[page[(cursor.Row * columns + cursor.Column) * 2 + 1] & 15];
  for (int y = cursor.Start; y <= cursor.End; ++y) {
    uint32_t* out = &frame.Pixels[static_cast<size_t>(cursor.Row * look.FontHeight + y) * width +
                                  cursor.Column * cellWidth];
    for (int x = 0; x < cellWidth; ++x) out[x] = fg;
  }
}

void Append(std::vector<uint8_t>& bytes, const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), p, p + size);
}

}  // namespace

bool BlinkPhaseShown(int64_t frameIndex) {
  return frameIndex < 0 || ((frameIndex / 16) & 1) == 0;
}

int64_t NextBlinkTurn(int64_t nowMicros) {
  int64_t frame = std::max<int64_t>(0, FrameIndexAt(nowMicros));
  return FrameStartMicros((frame / 16 + 1) * 16);
}

bool CursorPhaseShown(int64_t frameIndex) {
  return frameIndex < 0 || ((frameIndex / 8) & 1) == 0;
}

void RenderDisplay(Frame& frame, int64_t nowMicros) {
  if (InTextMode()) {
    RenderText(frame, nowMicros);
  } else {
    RenderGraphicsMode(frame);
  }
}

void RenderDisplayIndices(IndexFrame& frame, int64_t nowMicros) {
  // Every colour the renderer draws is a Dac entry through DacRgb: drawn with a Dac whose entry
  // i holds i itself (low six bits in red, the top two in green), each dot names its entry.
  uint8_t saved[256][3];
  std::memcpy(saved, Pc.Vga.Dac, sizeof saved);
  for (int i = 0; i < 256; ++i) {
    Pc.Vga.Dac[i][0] = i & 63;
    Pc.Vga.Dac[i][1] = static_cast<uint8_t>(i >> 6);
    Pc.Vga.Dac[i][2] = 0;
  }
  Frame coded;
  RenderDisplay(coded, nowMicros);
  std::memcpy(Pc.Vga.Dac, saved, sizeof saved);
  frame.Width = coded.Width;
  frame.Height = coded.Height;
  frame.Indices.resize(coded.Pixels.size());
  for (size_t i = 0; i < coded.Pixels.size(); ++i) {
    uint32_t p = coded.Pixels[i];
    frame.Indices[i] = static_cast<uint8_t>(((p >> 18) & 63) | (((p >> 10) & 3) << 6));
  }
}

void DacColours(uint32_t colours[256]) {
  for (int i = 0; i < 256; ++i) colours[i] = DacRgb(Pc.Vga.Dac[i]);
}

namespace {

// Where the Dac lies in a capture: after the mode, columns, underline row, blink bit and the
// palette registers.
constexpr size_t kDacAt = 4 + sizeof(VgaState::PaletteRegisters);
constexpr size_t kDacSize = sizeof(VgaState::Dac);

}  // namespace

bool SameDisplayButDac(const DisplayInputs& a, const DisplayInputs& b) {
  const auto& x = a.Bytes;
  const auto& y = b.Bytes;
  if (x.size() != y.size() || x.size() < kDacAt + kDacSize) return false;
  return std::equal(x.begin(), x.begin() + kDacAt, y.begin()) &&
         std::equal(x.begin() + kDacAt + kDacSize, x.end(), y.begin() + kDacAt + kDacSize);
}

void CaptureDisplayInputs(DisplayInputs& inputs, int64_t nowMicros) {
  std::vector<uint8_t>& b = inputs.Bytes;
  b.clear();
  const VgaState& v = Pc.Vga;
  b.push_back(v.Mode);
  b.push_back(static_cast<uint8_t>(TextColumns()));
  b.push_back(v.Crtc[0x14]);
  b.push_back(BlinkEnabled());
  // (kDacAt counts the bytes up to the Dac.)
  Append(b, v.PaletteRegisters, sizeof v.PaletteRegisters);
  Append(b, v.Dac, sizeof v.Dac);
  // The colour path to the Dac, and the character generator's cell shape and glyph choice.
  const uint8_t registers[7] = {
      v.AttributeModeControl, v.ColourPlaneEnable, v.ColourSelect, v.Border,
      v.Sequencer[1],         v.Sequencer[3],      v.Crtc[0x09]};
  Append(b, registers, sizeof registers);
  if (InTextMode()) {
    // The glyphs of the selected font maps.
    int mapB = 0, mapA = 0;
    SelectedFontMaps(mapB, mapA);
    Append(b, FontMap(mapB), 256 * kFontSlotBytes);
    if (mapA != mapB) Append(b, FontMap(mapA), 256 * kFontSlotBytes);
    Append(b, TextPage(), static_cast<size_t>(TextColumns()) * TextRows() * 2);
    int64_t frameIndex = FrameIndexAt(nowMicros);
    CursorCell c = CursorInCurrentMode();
    b.push_back(c.Drawn);
    if (c.Drawn) {
      uint8_t cursor[5] = {static_cast<uint8_t>(c.Column), static_cast<uint8_t>(c.Row),
                           static_cast<uint8_t>(c.Start), static_cast<uint8_t>(c.End),
                           CursorPhaseShown(frameIndex)};
      Append(b, cursor, sizeof cursor);
    }
    b.push_back(SomethingBlinks() ? 2 + BlinkPhaseShown(frameIndex) : 0);
    return;
  }
  switch (v.Mode) {
    case 19:
      Append(b, Pc.LinearMemory, 320 * 200);
      break;
    case 4:
    case 5:
    case 6:
      Append(b, Pc.TextMemory, 0x4000);
      break;
    default: {
      size_t planeBytes = (v.Mode == 18 ? 480 : 350) * 80;
      for (const auto& plane : Pc.Planes) Append(b, plane, planeBytes);
      break;
    }
  }
}

int64_t NextDisplayChange(int64_t nowMicros) {
  int64_t next = std::numeric_limits<int64_t>::max();
  if (!InTextMode()) return next;
  int64_t frameIndex = FrameIndexAt(nowMicros);
  if (frameIndex < 0) return Pc.Vga.ModeEpochMicros;
  if (CursorInCurrentMode().Drawn) next = FrameStartMicros((frameIndex / 8 + 1) * 8);
  if (SomethingBlinks()) {
    int64_t blink = FrameStartMicros((frameIndex / 16 + 1) * 16);
    if (blink < next) next = blink;
  }
  return next;
}
