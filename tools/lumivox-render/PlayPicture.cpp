// Writing a playback as an APNG: a first pass counts the frames (refusing more than the cap
// before anything is written), a second draws each frame as the rectangle of cells that changed
// since the one before, in the look's sixteen colours, delayed by the time to the next.
#include "tools/lumivox-render/PlayPicture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "picturefile/PngWriter.h"
#include "platform/pc/TextCells.h"
#include "tools/lumivox-render/PlayFrames.h"

namespace {

// Cells of the rectangle left..right, top..bottom of a screen width cells across, drawn in
// colour numbers, each dot scale x scale, as the PNG's frame.
void WriteScreenRows(const std::vector<ArtCell>& cells, int width, const TextLook& look, int left,
                     int top, int right, int bottom, int scale, uint16_t numerator,
                     uint16_t denominator, PngWriter& png) {
  const int columns = right - left + 1;
  const int cellWidth = TextCellWidth(look);
  const size_t dots = static_cast<size_t>(columns) * cellWidth;
  png.BeginFrame(left * cellWidth * scale, top * look.FontHeight * scale,
                 static_cast<int>(dots) * scale, (bottom - top + 1) * look.FontHeight * scale,
                 numerator, denominator);
  std::vector<uint32_t> band(dots * look.FontHeight), wide(dots * scale);
  for (int y = top; y <= bottom; ++y) {
    const auto* row =
        reinterpret_cast<const uint8_t*>(&cells[static_cast<size_t>(y) * width + left]);
    DrawTextCells(row, columns, 1, look, band.data(), dots);
    for (int line = 0; line < look.FontHeight; ++line) {
      const uint32_t* out = &band[line * dots];
      if (scale > 1) {
        for (size_t x = 0; x < dots; ++x) std::fill_n(&wide[x * scale], scale, out[x]);
        out = wide.data();
      }
      for (int i = 0; i < scale; ++i) png.WriteRow(out);
    }
  }
  png.EndFrame();
}

// The rectangle of cells that differ between two screens; false when none does.
bool ChangedCells(const std::vector<ArtCell>& a, const std::vector<ArtCell>& b, int width, int rows,
                  int& left, int& top, int& right, int& bottom) {
  left = width, top = rows, right = -1, bottom = -1;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      if (a[i] == b[i]) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  return right >= 0;
}

int64_t Milliseconds(int64_t tick, int64_t per) {
  return (tick * kVgaFrameNumerator * per + kVgaFrameDenominator / 2) / kVgaFrameDenominator;
}

}  // namespace

void PlayFrameDelay(int64_t tick, int64_t next, uint16_t& numerator, uint16_t& denominator) {
  const int64_t frames = std::max<int64_t>(1, next - tick);
  if (frames * kVgaFrameNumerator <= UINT16_MAX) {
    numerator = static_cast<uint16_t>(frames * kVgaFrameNumerator);
    denominator = static_cast<uint16_t>(kVgaFrameDenominator);
    return;
  }
  for (const int64_t per : {1000, 100, 10, 1}) {
    const int64_t delay = Milliseconds(next, per) - Milliseconds(tick, per);
    if (delay <= UINT16_MAX || per == 1) {
      numerator = static_cast<uint16_t>(std::min<int64_t>(delay, UINT16_MAX));
      denominator = static_cast<uint16_t>(per);
      return;
    }
  }
}

bool WritePlayPicture(const SourcePiece& piece, const std::string& bytes,
                      const PictureOptions& options, const PlayOptions& play, std::FILE* file,
                      std::string& error) {
  if (piece.Art.Format != ArtFormat::Ansi) {
    error = std::string("--play plays ANSI and text art, not ") + ArtFormatName(piece.Art.Format);
    return false;
  }
  if (options.Aspect) {
    error = "--play draws at one dot a dot or --scale, not --aspect";
    return false;
  }
  const ArtCanvas& canvas = piece.Art.Canvas;
  TextLook look;
  if (!CanvasLook(canvas, PictureDotsPerCell(canvas, options), look, error)) return false;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const SauceRecord& sauce = piece.Art.Sauce;
  const int rows = PlayScreenRows(sauce);
  const bool blinks = options.Animate && !canvas.IceColours;
  int64_t count = 0;
  int width = 0;
  {
    PlayFrames frames(data, bytes.size(), sauce, play.Baud, rows, blinks);
    while (count <= play.MaxFrames && frames.Next()) ++count;
    width = frames.Width();
  }
  if (count > play.MaxFrames) {
    error = "the playback has more than " + std::to_string(play.MaxFrames) +
            " frames, more than allowed (--max-frames)";
    return false;
  }
  const int64_t dotsWide = int64_t{width} * TextCellWidth(look) * options.Scale;
  const int64_t dotsHigh = int64_t{rows} * look.FontHeight * options.Scale;
  if (dotsWide > options.MaxDots || dotsHigh > options.MaxDots) {
    error = "the picture would be " + std::to_string(dotsWide) + "x" + std::to_string(dotsHigh) +
            " dots, more than the " + std::to_string(options.MaxDots) + " allowed either way";
    return false;
  }
  // The look's sixteen colours as the palette: the frames' colour numbers are the cells' own.
  TextLook numbers = look;
  std::vector<uint32_t> palette(look.Colours, look.Colours + 16);
  for (int c = 0; c < 16; ++c) numbers.Colours[c] = static_cast<uint32_t>(c);
  PngCompression compression;
  compression.Smallest = options.Optimize;
  PngWriter png(file, static_cast<int>(dotsWide), static_cast<int>(dotsHigh), palette, compression);
  if (count > 1) png.Animate(static_cast<int>(count), 1);
  // Each frame is written when the next is known, for its delay.
  PlayFrames frames(data, bytes.size(), sauce, play.Baud, rows, blinks);
  frames.Next();
  std::vector<ArtCell> shown = frames.Screen(), before;
  int64_t tick = frames.Tick();
  bool phase = !blinks || frames.BlinkShown(), first = true, beforePhase = true;
  for (int64_t i = 0; i < count; ++i) {
    const bool more = i + 1 < count && frames.Next();
    uint16_t numerator = 0, denominator = 1;
    PlayFrameDelay(tick, more ? frames.Tick() : tick + 1, numerator, denominator);
    int left = 0, top = 0, right = width - 1, bottom = rows - 1;
    if (!first && phase == beforePhase &&
        !ChangedCells(before, shown, width, rows, left, top, right, bottom)) {
      left = top = right = bottom = 0;  // nothing changed: one cell, as it was
    }
    numbers.BlinkShown = phase;
    WriteScreenRows(shown, width, numbers, left, top, right, bottom, options.Scale, numerator,
                    denominator, png);
    first = false;
    before.swap(shown);
    beforePhase = phase;
    if (!more) break;
    shown = frames.Screen();
    tick = frames.Tick();
    phase = !blinks || frames.BlinkShown();
  }
  if (!png.Finish()) error = png.Error();
  return error.empty();
}
