// Drawing the display: text mode as the VGA draws it, and PNG output.
#include "platform/pc/Render.h"

#include <png.h>

#include <cstdio>

#include "platform/pc/Font.h"
#include "platform/pc/Pc.h"

namespace {

uint32_t Rgb(const uint8_t* e) {
  auto c = [](uint8_t v) { return static_cast<uint32_t>((v & 63) * 255 / 63); };
  return (c(e[0]) << 16) | (c(e[1]) << 8) | c(e[2]);
}

// Text mode 3: 9x16 cells, 720x400. Blink (attribute bit 7) shows the character for 16 frames
// and hides it for 16; the cursor blinks every 8 frames.
void RenderText(Frame& frame, int64_t nowMicros) {
  const int columns = TextColumns();
  const int cellWidth = columns == 40 ? 18 : 9;
  frame.Width = 720;
  frame.Height = 400;
  frame.Pixels.assign(720 * 400, 0);
  const uint8_t* font = VgaFont();
  const uint8_t* page = TextPage();
  int64_t frameIndex = FrameIndexAt(nowMicros);
  bool blinkOn = ((frameIndex / 16) & 1) == 0;
  bool cursorOn = ((frameIndex / 8) & 1) == 0;
  uint32_t colour[16];
  for (int i = 0; i < 16; ++i) colour[i] = Rgb(Pc.Vga.Dac[Pc.Vga.PaletteRegisters[i] & 0x3F]);
  int cursorColumn = 0, cursorRow = 0, start = 0, end = 0;
  CursorLocation(cursorColumn, cursorRow);
  CursorScanLines(start, end);
  bool cursorVisible = !CursorHidden() && cursorOn;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < columns; ++column) {
      uint8_t ch = page[(row * columns + column) * 2];
      uint8_t attr = page[(row * columns + column) * 2 + 1];
      uint32_t fg = colour[attr & 15], bg = colour[(attr >> 4) & 7];
      bool hideGlyph = (attr & 0x80) && !blinkOn;
      bool lineGraphics = ch >= 0xC0 && ch <= 0xDF;
      for (int y = 0; y < 16; ++y) {
        uint8_t bits = hideGlyph ? 0 : font[ch * 16 + y];
        bool ninth = lineGraphics && (bits & 1);
        if (cursorVisible && column == cursorColumn && row == cursorRow && y >= start && y <= end) {
          bits = 0xFF;
          ninth = true;
        }
        uint32_t* out = &frame.Pixels[(row * 16 + y) * 720 + column * cellWidth];
        for (int x = 0; x < 9; ++x) {
          bool on = x < 8 ? (bits & (0x80 >> x)) != 0 : ninth;
          uint32_t p = on ? fg : bg;
          if (cellWidth == 18) {
            out[x * 2] = p;
            out[x * 2 + 1] = p;
          } else {
            out[x] = p;
          }
        }
      }
    }
  }
}

}  // namespace

void RenderDisplay(Frame& frame, int64_t nowMicros) {
  if (InTextMode()) {
    RenderText(frame, nowMicros);
  } else {
    RenderGraphicsMode(frame);
  }
}

bool WritePng(const char* path, const Frame& frame) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, frame.Width, frame.Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(frame.Width) * 3);
  for (int y = 0; y < frame.Height; ++y) {
    for (int x = 0; x < frame.Width; ++x) {
      uint32_t p = frame.Pixels[static_cast<size_t>(y) * frame.Width + x];
      row[x * 3] = p >> 16;
      row[x * 3 + 1] = (p >> 8) & 0xFF;
      row[x * 3 + 2] = p & 0xFF;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}
