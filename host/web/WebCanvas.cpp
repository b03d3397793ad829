// Pictures into the page's canvas, as RGBA bytes the page puts in with putImageData.
#include "host/web/WebCanvas.h"

#include <emscripten.h>

#include <vector>

namespace {

// clang-format off
EM_JS(void, PutCanvasPixels, (const uint8_t* rgba, int width, int height), {
  Module.page.paint(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// clang-format on

std::vector<uint8_t> Rgba;

}  // namespace

void PaintFrame(const Frame& frame) {
  size_t dots = static_cast<size_t>(frame.Width) * frame.Height;
  Rgba.resize(dots * 4);
  for (size_t i = 0; i < dots; ++i) {
    uint32_t p = frame.Pixels[i];
    Rgba[i * 4] = static_cast<uint8_t>(p >> 16);
    Rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
    Rgba[i * 4 + 2] = static_cast<uint8_t>(p);
    Rgba[i * 4 + 3] = 255;
  }
  PutCanvasPixels(Rgba.data(), frame.Width, frame.Height);
}

void PaintCanvas(int64_t nowMicros) {
  static Frame frame;
  RenderDisplay(frame, nowMicros);
  PaintFrame(frame);
}
