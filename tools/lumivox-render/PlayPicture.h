// A piece's playback at a modem's speed as an animated PNG: the frames where the VGA's screen
// changed, each shown until the next, drawn with the piece's look as its still picture is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/lumivox-render/ArtPicture.h"
#include "tools/lumivox-render/ArtSource.h"

struct PlayOptions {
  int64_t Baud = 14400;       // bits a second, 8N1; 0: "max", the piece whole at once
  int64_t MaxFrames = 50000;  // more frames are refused, before anything is written
};

// The delay of a frame shown from tick to next (VGA frames) as a PNG's fraction of a second:
// exact in VGA frames where they fit the fraction, else in milliseconds (or hundredths) counted
// from the start, so that the errors do not add up.
void PlayFrameDelay(int64_t tick, int64_t next, uint16_t& numerator, uint16_t& denominator);

// Writes the playback of the bytes (an ANSI piece; piece is its whole reading, for its look) to
// file; false with a reason when refused (not ANSI, too many frames, too large) or not written.
bool WritePlayPicture(const SourcePiece& piece, const std::string& bytes,
                      const PictureOptions& options, const PlayOptions& play, std::FILE* file,
                      std::string& error);
