// A piece played as it arrives at a modem's speed, as the frames the VGA shows: the screen at
// each of its 70.086 frames a second where it differs from the one before (and, where blinking
// is shown, where the blink phase turns), with the frame's time. Byte k of the piece (from 1)
// is on the screen from the first VGA frame at or after k x 10 / baud seconds (8N1: ten bits a
// character).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "art/AnsiPlayback.h"
#include "art/Canvas.h"
#include "art/Sauce.h"

// The VGA's frames last 1 / 70.086 s = 500 / 35043 s.
constexpr int64_t kVgaFrameNumerator = 500, kVgaFrameDenominator = 35043;
// The bit rates a playback takes (0 is "max": the whole piece at once).
constexpr int64_t kSlowestBaud = 300, kFastestBaud = 115200, kDefaultBaud = 14400;

// Bytes arrived by the VGA frame tick; and the first tick at which byte k (from 1) has arrived.
int64_t BytesByTick(int64_t tick, int64_t baud);
int64_t TickOfByte(int64_t k, int64_t baud);

class PlayFrames {
 public:
  // rows: the screen's height; blinks: frames where the blink phase turns (16 VGA frames a
  // phase) while anything on the screen blinks (attribute bit 7 without iCE colours), until
  // the piece ends.
  PlayFrames(const uint8_t* data, size_t size, const SauceRecord& sauce, int64_t baud, int rows,
             bool blinks);

  // On to the next frame; false after the last (the piece's end, nothing left to show). The
  // first frame is the screen at tick 0 (blank, or the piece whole at "max").
  bool Next();
  int64_t Tick() const { return FrameTick; }
  size_t Offset() const { return Play.Offset(); }
  int Width() const { return Play.Width(); }
  int Rows() const { return ScreenRows; }
  bool BlinkShown() const { return (FrameTick / 16) % 2 == 0; }
  const std::vector<ArtCell>& Screen() const { return Cells; }

 private:
  bool ScreenBlinks() const;

  AnsiPlayback Play;
  int64_t Baud;
  int ScreenRows;
  bool Blinks;
  bool Started = false;
  int64_t FrameTick = 0;
  std::vector<ArtCell> Cells, Next_;
};

// The screen's height for a piece: its SAUCE height where that is one of the VGA's text modes
// (25, 28, 43 or 50 rows), else 25.
int PlayScreenRows(const SauceRecord& sauce);
