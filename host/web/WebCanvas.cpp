// Pictures into the page's canvas, as RGBA bytes the page puts in with putImageData. The picture
// is kept as Dac entry numbers: while only the Dac changes (a fade) each step maps the numbers
// through the 256 colours again instead of drawing the cells.
#include "host/web/WebCanvas.h"

#include <emscripten.h>

#include <bit>
#include <vector>

namespace {

// clang-format off
EM_JS(void, PutCanvasPixels, (const uint8_t* rgba, int width, int height), {
  Module.page.paint(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// clang-format on

IndexFrame Indices;
DisplayInputs Drawn;  // what Indices was drawn from
bool HaveDrawn = false;
std::vector<uint32_t> Rgba;  // the canvas's bytes R, G, B, 255 as little-endian words

}  // namespace

void PaintDisplay(const DisplayInputs& inputs, int64_t nowMicros) {
  if (!HaveDrawn || !SameDisplayButDac(inputs, Drawn)) RenderDisplayIndices(Indices, nowMicros);
  Drawn = inputs;
  HaveDrawn = true;
  static_assert(std::endian::native == std::endian::little);
  uint32_t colours[256];
  DacColours(colours);
  for (uint32_t& c : colours) {
    c = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  size_t dots = static_cast<size_t>(Indices.Width) * Indices.Height;
  Rgba.resize(dots);
  const uint8_t* from = Indices.Indices.data();
  uint32_t* to = Rgba.data();
  for (size_t i = 0; i < dots; ++i) to[i] = colours[from[i]];
  PutCanvasPixels(reinterpret_cast<const uint8_t*>(to), Indices.Width, Indices.Height);
}

void PaintCanvas(int64_t nowMicros) {
  DisplayInputs inputs;
  CaptureDisplayInputs(inputs, nowMicros);
  PaintDisplay(inputs, nowMicros);
}
