// The frames of a playback: the piece stepped a VGA frame at a time, the bytes of each frame's
// time read, and a frame kept where the screen (or its blink phase) differs from the last.
#include "tools/lumivox-render/PlayFrames.h"

#include <algorithm>
#include <cstdint>

int64_t BytesByTick(int64_t tick, int64_t baud) {
  if (baud <= 0) return INT64_MAX;
  // tick x 500 / 35043 s at baud / 10 characters a second.
  return tick * kVgaFrameNumerator * baud / (kVgaFrameDenominator * 10);
}

int64_t TickOfByte(int64_t k, int64_t baud) {
  if (baud <= 0) return 0;
  const int64_t per = kVgaFrameNumerator * baud;
  return (k * kVgaFrameDenominator * 10 + per - 1) / per;
}

int PlayScreenRows(const SauceRecord& sauce) {
  if (sauce.Present && sauce.DataType == 1 && sauce.FileType <= 2) {
    const int rows = sauce.TInfo2;
    if (rows == 28 || rows == 43 || rows == 50) return rows;
  }
  return 25;
}

PlayFrames::PlayFrames(const uint8_t* data, size_t size, const SauceRecord& sauce, int64_t baud,
                       int rows, bool blinks)
    : Play(data, size, sauce), Baud(baud), ScreenRows(rows), Blinks(blinks) {}

bool PlayFrames::ScreenBlinks() const {
  if (!Blinks || Play.IceColours()) return false;
  return std::any_of(Cells.begin(), Cells.end(),
                     [](const ArtCell& c) { return (c.Attribute & 0x80) != 0; });
}

bool PlayFrames::Next() {
  if (!Started) {
    Started = true;
    if (Baud <= 0) {
      while (Play.Step()) {
      }
    }
    Play.Screen(ScreenRows, Cells);
    return true;
  }
  for (int64_t tick = FrameTick + 1;; ++tick) {
    if (Play.Ended()) return false;  // the last frame is the piece's end
    const int64_t limit = BytesByTick(tick, Baud);
    bool changed = false;
    while (!Play.Ended() && Play.Offset() < static_cast<uint64_t>(limit)) {
      changed |= Play.Advance(static_cast<size_t>(limit));
    }
    const bool turns = tick % 16 == 0 && ScreenBlinks();
    if (!changed && !turns) continue;
    if (changed) {
      Play.Screen(ScreenRows, Next_);
      if (Next_ == Cells && !turns) continue;  // changed and changed back within the frame
      Cells.swap(Next_);
    }
    FrameTick = tick;
    return true;
  }
}
