// Arbitrary bytes played through the ANSI reader a byte at a time: every change comes after a
// byte further on than the last, within the piece, the screen and canvas keep their shapes, and
// played to the end the canvas is the whole reading's (where the piece keeps to the VGA's
// colours and never scrolls past the rows the playback keeps).
//
// Input: the file (a SAUCE record at its end counts).
#include <cstdint>
#include <string>
#include <vector>

#include "art/AnsiPlayback.h"
#include "art/ArtReader.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  FuzzFail("fuzz_playback", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const SauceRecord sauce = ReadSauce(data, size);
  AnsiPlayback play(data, size, sauce);
  std::vector<ArtCell> screen;
  size_t last = 0;
  int64_t highest = 0;
  while (play.Step()) {
    if (play.Offset() <= last || play.Offset() > play.End() || play.End() > size)
      Fail("a change outside the piece or not after the last");
    last = play.Offset();
    highest = std::max(highest, play.ScreenTop());
    const ArtCanvas& c = play.Canvas();
    if (c.Cells.size() != static_cast<size_t>(c.Height) * c.Width) Fail("canvas out of shape");
  }
  if (!play.Ended()) Fail("no change left but not at the end");
  play.Screen(25, screen);
  if (screen.size() != static_cast<size_t>(25) * play.Width()) Fail("screen out of shape");
  ArtCanvas whole;
  std::string reason;
  ReadAnsiArt(data, size, sauce, whole, reason);
  if (whole.Palette.empty() && highest <= kPlaybackKeptRows) {
    const ArtCanvas& c = play.Canvas();
    if (c.Height != whole.Height || c.Width != whole.Width || c.Cells != whole.Cells)
      Fail("the last frame is not the whole reading");
  }
  return 0;
}
