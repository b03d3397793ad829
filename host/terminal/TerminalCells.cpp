// Composing the terminal's cells from the emulated display.
#include "host/terminal/TerminalCells.h"

#include <algorithm>
#include <cmath>

#include "platform/Cp437.h"
#include "platform/pc/AttributeMode.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Render.h"

namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';

// Spans of source pixels for each target pixel: an even split, at least one pixel each.
std::vector<int> Spans(int source, int target) {
  std::vector<int> starts(static_cast<size_t>(target) + 1);
  for (int i = 0; i <= target; ++i) {
    starts[i] = static_cast<int>(static_cast<int64_t>(i) * source / target);
  }
  return starts;
}

}  // namespace

void ComposeTextScreen(CellPicture& picture, int64_t nowMicros) {
  const int columns = TextColumns();
  picture.Columns = columns;
  picture.Rows = 25;
  picture.Cells.resize(static_cast<size_t>(columns) * 25);
  picture.Blinks = false;
  const TextLook look = DisplayTextLook(FrameIndexAt(nowMicros));
  const uint8_t* page = TextPage();
  for (int i = 0; i < columns * 25; ++i) {
    uint8_t ch = page[i * 2], attr = page[i * 2 + 1];
    TerminalCell& cell = picture.Cells[i];
    cell.Glyph = Cp437ToUnicode(ch);
    cell.Foreground = look.Colours[attr & 15];
    cell.Background = look.Colours[DisplayedBackground(attr, !look.BrightBackgrounds)];
    cell.Underline = TextCellUnderlined(attr, look);
    if (TextCellBlinks(ch, attr, look)) {
      picture.Blinks = true;
      if (!look.BlinkShown) {
        cell.Glyph = U' ';
        cell.Underline = false;
      }
    }
  }
  int column = 0, row = 0;
  CursorLocation(column, row);
  picture.CursorShown = !CursorHidden() && column < columns && row < 25;
  picture.CursorColumn = column;
  picture.CursorRow = row;
}

void ComposeGraphicsScreen(CellPicture& picture, const Frame& frame, int fitColumns, int fitRows,
                           double cellAspect) {
  // A half block is a cell wide and half a cell high; at 4:3 the picture's width in cells is
  // 4/3 of its height in rows times the cell's aspect.
  int rows = std::max(1, fitRows);
  int columns = static_cast<int>(std::lround(rows * cellAspect * 4.0 / 3.0));
  if (columns > fitColumns) {
    columns = std::max(1, fitColumns);
    rows = std::max(1, static_cast<int>(columns * 3.0 / (4.0 * cellAspect)));
  }
  int pixelRows = rows * 2;
  picture.Columns = columns;
  picture.Rows = rows;
  picture.Cells.assign(static_cast<size_t>(columns) * rows, TerminalCell{});
  picture.CursorShown = false;
  picture.Blinks = false;
  if (frame.Width <= 0 || frame.Height <= 0) return;
  // Each target pixel is the mean of its source rectangle; a picture larger than its source
  // repeats source pixels.
  std::vector<int> xs = Spans(frame.Width, columns), ys = Spans(frame.Height, pixelRows);
  std::vector<uint32_t> pixels(static_cast<size_t>(columns) * pixelRows);
  for (int ty = 0; ty < pixelRows; ++ty) {
    int y0 = ys[ty], y1 = std::max(ys[ty + 1], y0 + 1);
    for (int tx = 0; tx < columns; ++tx) {
      int x0 = xs[tx], x1 = std::max(xs[tx + 1], x0 + 1);
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int y = y0; y < y1 && y < frame.Height; ++y) {
        const uint32_t* row = &frame.Pixels[static_cast<size_t>(y) * frame.Width];
        for (int x = x0; x < x1 && x < frame.Width; ++x) {
          r += (row[x] >> 16) & 0xFF;
          g += (row[x] >> 8) & 0xFF;
          b += row[x] & 0xFF;
          ++n;
        }
      }
      if (n) pixels[ty * columns + tx] = ((r / n) << 16) | ((g / n) << 8) | (b / n);
    }
  }
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      uint32_t top = pixels[(row * 2) * columns + column];
      uint32_t bottom = pixels[(row * 2 + 1) * columns + column];
      TerminalCell& cell = picture.Cells[row * columns + column];
      // Where both halves agree a blank of that colour says the same in fewer bytes.
      cell.Glyph = top == bottom ? U' ' : kUpperHalfBlock;
      cell.Foreground = top;
      cell.Background = bottom;
    }
  }
}
