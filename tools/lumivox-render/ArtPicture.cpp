// Drawing a canvas into a PNG: at one dot a dot and in whole multiples the picture is drawn in
// colour numbers one cell row at a time, straight into the PNG's indexed rows (which the writer
// holds packed, at most four bits a dot, or streams past its hold limit); the 4:3 picture is
// drawn whole and scaled by the window's own scaler.
#include "tools/lumivox-render/ArtPicture.h"

#include <algorithm>
#include <cstddef>

#include "picturefile/PngWriter.h"
#include "platform/pc/Font.h"
#include "platform/pc/PictureScaler.h"
#include "platform/pc/Render.h"
#include "platform/pc/Video.h"

namespace {

// A canvas's cells are the display's glyph and attribute pairs.
static_assert(sizeof(ArtCell) == 2 && offsetof(ArtCell, Glyph) == 0 &&
              offsetof(ArtCell, Attribute) == 1);

// The 4:3 picture is scaled in memory: bigger ones are refused (a frame of this many dots
// takes 512 MB).
constexpr int64_t kMaxScaledDots = int64_t{1} << 27;

TextLook VgaLook;

const uint8_t* CellBytes(const ArtCanvas& canvas) {
  return reinterpret_cast<const uint8_t*>(canvas.Cells.data());
}

int CanvasFontHeight(const ArtCanvas& canvas) {
  return canvas.Font.empty() ? 16 : canvas.FontHeight;
}

// The cells whose look changes with the blink phase: false when there are none, else their
// bounding rectangle (inclusive).
bool BlinkingCells(const ArtCanvas& canvas, const TextLook& look, int& left, int& top, int& right,
                   int& bottom) {
  left = canvas.Width, top = canvas.Height, right = -1, bottom = -1;
  const uint8_t* cells = CellBytes(canvas);
  for (int y = 0; y < canvas.Height; ++y) {
    for (int x = 0; x < canvas.Width; ++x, cells += 2) {
      if (!TextCellBlinks(cells[0], cells[1], look)) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  return right >= 0;
}

// Rows top..bottom, columns left..right of the canvas, each dot repeated scale times both ways:
// each dot row in turn to row(dots).
template <typename RowOut>
void DrawCellRows(const ArtCanvas& canvas, const TextLook& look, int left, int top, int right,
                  int bottom, int scale, RowOut row) {
  const int columns = right - left + 1;
  const size_t width = static_cast<size_t>(columns) * TextCellWidth(look);
  std::vector<uint32_t> band(width * look.FontHeight), wide(width * scale);
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* cells = CellBytes(canvas) + (static_cast<size_t>(y) * canvas.Width + left) * 2;
    DrawTextCells(cells, columns, 1, look, band.data(), width);
    for (int line = 0; line < look.FontHeight; ++line) {
      const uint32_t* dots = &band[line * width];
      if (scale > 1) {
        for (size_t x = 0; x < width; ++x) {
          std::fill_n(&wide[x * scale], scale, dots[x]);
        }
        dots = wide.data();
      }
      for (int i = 0; i < scale; ++i) row(y, dots);
    }
  }
}

// Rows top..bottom, columns left..right of the canvas as the PNG's frame at (x, y).
void WriteCellRows(const ArtCanvas& canvas, const TextLook& look, int left, int top, int right,
                   int bottom, int scale, int x, int y, PngWriter& png) {
  const int width = (right - left + 1) * TextCellWidth(look) * scale;
  const int height = (bottom - top + 1) * look.FontHeight * scale;
  png.BeginFrame(x, y, width, height, kBlinkDelayNumerator, kBlinkDelayDenominator);
  DrawCellRows(canvas, look, left, top, right, bottom, scale,
               [&](int, const uint32_t* dots) { png.WriteRow(dots); });
  png.EndFrame();
}

// The colours the cells use, each distinct one once, as a palette; numbers gives each colour
// number's entry.
std::vector<uint32_t> UsedColours(const ArtCanvas& canvas, const TextLook& look,
                                  uint32_t numbers[16]) {
  bool used[16] = {};
  const uint8_t backgroundMask = look.BrightBackgrounds ? 15 : 7;
  for (const ArtCell& cell : canvas.Cells) {
    used[cell.Attribute & 15] = true;
    used[(cell.Attribute >> 4) & backgroundMask] = true;
  }
  std::vector<uint32_t> palette;
  for (int c = 0; c < 16; ++c) {
    numbers[c] = 0;
    if (!used[c]) continue;
    auto at = std::find(palette.begin(), palette.end(), look.Colours[c]);
    numbers[c] = static_cast<uint32_t>(at - palette.begin());
    if (at == palette.end()) palette.push_back(look.Colours[c]);
  }
  return palette;
}

bool WriteScaledPicture(const ArtCanvas& canvas, TextLook look, bool animate, int width, int height,
                        const PngCompression& compression, std::FILE* file, std::string& error) {
  Frame native;
  native.Width = canvas.Width * TextCellWidth(look);
  native.Height = canvas.Height * look.FontHeight;
  native.Pixels.resize(static_cast<size_t>(native.Width) * native.Height);
  std::vector<uint32_t> frames[2];
  PictureScaler scaler;
  for (int phase = 0; phase < (animate ? 2 : 1); ++phase) {
    look.BlinkShown = phase == 0;
    DrawTextCells(CellBytes(canvas), canvas.Width, canvas.Height, look, native.Pixels.data(),
                  native.Width);
    frames[phase].resize(static_cast<size_t>(width) * height);
    scaler.Scale(native, width, height, frames[phase].data(), width);
  }
  std::vector<const uint32_t*> shown = {frames[0].data()};
  if (animate) shown.push_back(frames[1].data());
  return WritePngFrames(file, width, height, shown, kBlinkDelayNumerator, kBlinkDelayDenominator,
                        error, compression);
}

}  // namespace

void LoadVgaLook() {
  // No machine runs here: the emulated VGA's mode set gives the colours of its text modes.
  LoadDefaultColours(3);
  for (int i = 0; i < 16; ++i) VgaLook.Colours[i] = PaletteColourRgb(i);
  VgaLook.Font = VgaFont();
  VgaLook.FontHeight = 16;
}

bool CanvasLook(const ArtCanvas& canvas, int dotsPerCell, TextLook& look, std::string& error) {
  look = VgaLook;
  look.DotsPerCell = dotsPerCell;
  look.BrightBackgrounds = canvas.IceColours;
  if (!canvas.Font.empty()) {
    const size_t glyphs = canvas.FontHeight < 1 ? 0 : canvas.Font.size() / canvas.FontHeight;
    if (canvas.FontHeight < 1 || canvas.FontHeight > 32 ||
        canvas.Font.size() != static_cast<size_t>(canvas.FontHeight) * glyphs ||
        (glyphs != 256 && glyphs != 512)) {
      error = "the piece's own font is malformed";
      return false;
    }
    look.Font = canvas.Font.data();
    look.FontHeight = canvas.FontHeight;
    if (glyphs == 512) look.SecondFont = canvas.Font.data() + 256 * canvas.FontHeight;
  }
  if (!canvas.Palette.empty()) {
    if (canvas.Palette.size() != 48) {
      error = "the piece's own palette is malformed";
      return false;
    }
    for (int i = 0; i < 16; ++i) look.Colours[i] = DacRgb(&canvas.Palette[i * 3]);
  }
  return true;
}

int PictureDotsPerCell(const ArtCanvas& canvas, const PictureOptions& options) {
  if (options.DotsPerCell == 8 || options.DotsPerCell == 9) return options.DotsPerCell;
  return canvas.DotsPerCell == 8 ? 8 : 9;
}

void PictureSize(const ArtCanvas& canvas, const PictureOptions& options, int64_t& width,
                 int64_t& height) {
  const int64_t lines = static_cast<int64_t>(canvas.Height) * CanvasFontHeight(canvas);
  if (options.Aspect) {
    // The window shows the 80x25 screen's 720x400 (or 640x400) dots as 640x480.
    width = int64_t{canvas.Width} * 8 * options.Scale;
    height = (lines * 6 * options.Scale + 2) / 5;
  } else {
    width = int64_t{canvas.Width} * PictureDotsPerCell(canvas, options) * options.Scale;
    height = lines * options.Scale;
  }
}

bool WriteArtPicture(const ArtCanvas& canvas, const PictureOptions& options, std::FILE* file,
                     std::string& error) {
  TextLook look;
  if (!CanvasLook(canvas, PictureDotsPerCell(canvas, options), look, error)) return false;
  if (canvas.Height <= 0 || canvas.Width <= 0) {
    error = "nothing to draw: the piece is empty";
    return false;
  }
  int64_t width = 0, height = 0;
  PictureSize(canvas, options, width, height);
  if (width > options.MaxDots || height > options.MaxDots) {
    error = "the picture would be " + std::to_string(width) + "x" + std::to_string(height) +
            " dots, more than the " + std::to_string(options.MaxDots) + " allowed either way";
    return false;
  }
  if (options.Aspect && width * height > kMaxScaledDots) {
    error = "the 4:3 picture would be " + std::to_string(width) + "x" + std::to_string(height) +
            " dots, more than can be scaled in memory";
    return false;
  }
  PngCompression compression;
  compression.Smallest = options.Optimize;
  int left = 0, top = 0, right = 0, bottom = 0;
  const bool animate = options.Animate && BlinkingCells(canvas, look, left, top, right, bottom);
  if (options.Aspect) {
    return WriteScaledPicture(canvas, look, animate, static_cast<int>(width),
                              static_cast<int>(height), compression, file, error);
  }
  TextLook numbers = look;
  const std::vector<uint32_t> palette = UsedColours(canvas, look, numbers.Colours);
  PngWriter png(file, static_cast<int>(width), static_cast<int>(height), palette, compression);
  if (animate) png.Animate(2, 0);
  WriteCellRows(canvas, numbers, 0, 0, canvas.Width - 1, canvas.Height - 1, options.Scale, 0, 0,
                png);
  if (animate) {
    // The hidden phase only where something blinks; the rest stays from the first frame.
    numbers.BlinkShown = false;
    WriteCellRows(canvas, numbers, left, top, right, bottom, options.Scale,
                  left * TextCellWidth(numbers) * options.Scale,
                  top * numbers.FontHeight * options.Scale, png);
  }
  if (!png.Finish()) error = png.Error();
  return error.empty();
}

void DrawCanvasCells(const ArtCanvas& canvas, const TextLook& look, int columns, int rows,
                     std::vector<uint32_t>& dots) {
  std::vector<uint8_t> cells(static_cast<size_t>(columns) * rows * 2);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      uint8_t* cell = &cells[(static_cast<size_t>(y) * columns + x) * 2];
      const bool inside = x < canvas.Width && y < canvas.Height;
      cell[0] = inside ? canvas.At(x, y).Glyph : 0x20;
      cell[1] = inside ? canvas.At(x, y).Attribute : 0x07;
    }
  }
  const size_t width = static_cast<size_t>(columns) * TextCellWidth(look);
  dots.resize(width * rows * look.FontHeight);
  DrawTextCells(cells.data(), columns, rows, look, dots.data(), width);
}
