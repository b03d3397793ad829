// ANSI art read as it arrives: the reader's screen stepped a byte at a time, telling after
// which byte the screen changed, so that any moment of a piece can be drawn when it is wanted.
// Memory stays one canvas of the rows the screen has passed, with at most kPlaybackKeptRows of
// them kept above the screen, however long the stream; nothing of earlier frames is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "art/Canvas.h"
#include "art/Sauce.h"

// Rows kept above the screen (where a cursor moved up can still draw), before older ones go.
constexpr int kPlaybackKeptRows = 1000;

struct AnsiPlaybackState;

class AnsiPlayback {
 public:
  // The bytes up to sauce.ContentEnd (or size without a SAUCE record); data must outlive this.
  AnsiPlayback(const uint8_t* data, size_t size, const SauceRecord& sauce);
  ~AnsiPlayback();
  AnsiPlayback(const AnsiPlayback&) = delete;
  AnsiPlayback& operator=(const AnsiPlayback&) = delete;

  // Reads on until a byte changes the screen or the offset reaches limit (or the piece ends);
  // whether the screen changed. Offset() is then just past the byte that changed it.
  bool Advance(size_t limit);
  // Advance to the end: the next change, false when none is left.
  bool Step() { return Advance(End()); }
  size_t Offset() const;
  // Where the piece ends: its last byte, or a Ctrl-Z, once the reading has come to it.
  size_t End() const;
  bool Ended() const { return Offset() >= End(); }

  int Width() const;
  bool IceColours() const;
  // The screen's first row in the piece (counting the rows scrolled off, kept or not).
  int64_t ScreenTop() const;
  // The screen now: rows rows of Width() cells from its top, blank where nothing is drawn.
  void Screen(int rows, std::vector<ArtCell>& cells) const;
  // The canvas as far as it is read (with rows above the screen dropped past the limit).
  const ArtCanvas& Canvas() const;

 private:
  std::unique_ptr<AnsiPlaybackState> State;
};
