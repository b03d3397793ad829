// Arbitrary canvases through the reflow: every line within the viewer's 255 bytes, ending in
// light grey on black, and drawn as the viewer draws it it shows every cell as the canvas does
// except the cells it names as lost; the first line of a file does so from any attribute.
//
// Input: 1 byte of flags (bit 0 iCE colours, bit 1 first line, bits 2-7 the part's first
// column), then cells as (glyph, attribute) pairs, 160 to a row.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tools/collection/CellLook.h"
#include "tools/collection/Reflow.h"

namespace {

void Fail(const char* what, int row, int column) {
  std::fprintf(stderr, "fuzz_reflow: %s at row %d column %d\n", what, row, column);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 4 * 1024) return 0;
  const bool ice = data[0] & 1, first = data[0] & 2;
  const int firstColumn = data[0] >> 2;
  ArtCanvas canvas;
  canvas.Width = 160;
  canvas.IceColours = ice;
  const size_t cells = (size - 1) / 2;
  canvas.Height = static_cast<int>((cells + 159) / 160);
  canvas.Cells.assign(static_cast<size_t>(canvas.Width) * canvas.Height, ArtCell{});
  for (size_t i = 0; i < cells; ++i) canvas.Cells[i] = {data[1 + 2 * i], data[2 + 2 * i]};
  for (int y = 0; y < canvas.Height; ++y) {
    ReflowedRow row = ReflowRow(canvas, y, firstColumn, first);
    if (row.Bytes.size() > 255) Fail("line longer than 255 bytes (all the viewer keeps)", y, 0);
    bool lost[kViewerColumns] = {};
    for (const LostCell& l : row.Lost) lost[l.Column] = true;
    for (uint8_t start : {uint8_t(0x07), uint8_t(0x0F), uint8_t(0xFF)}) {
      if (!first && start != 0x07) continue;
      DrawnRow drawn = DrawLine(row.Bytes, start);
      if (drawn.EndAttribute != kLineEndAttribute) Fail("line does not end in 07h", y, 0);
      for (int x = 0; x < kViewerColumns; ++x) {
        const int cx = firstColumn + x;
        const ArtCell want = cx < canvas.Width ? canvas.At(cx, y) : ArtCell{};
        if (lost[x]) continue;
        if (!SameLook(drawn.Cells[x].Glyph, drawn.Cells[x].Attribute, want.Glyph, want.Attribute,
                      ice)) {
          Fail("cell shown otherwise than drawn", y, x + 1);
        }
      }
    }
  }
  return 0;
}
