// Writing PNG and animated PNG (APNG) pictures row by row: indexed colour of 1, 2, 4 or 8 bits a
// dot when a palette is given, else 8-bit RGB. Debian's libpng has no APNG support, so the
// chunks (IHDR, PLTE, acTL, fcTL, IDAT, fdAT, IEND) are written here. A frame's rows are held
// and compressed whole by libdeflate, which compresses art smaller and faster than zlib's
// streaming; a frame of more row data than the hold limit streams through zlib as its rows
// arrive instead, so that no huge picture need be held. The emulated PC's dumps and
// screenshots, the render tool and the tests' tools all write through it.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "picturefile/PngRows.h"

// How hard the writer works for small files.
struct PngCompression {
  // Several filterings each compressed at libdeflate's highest level, the smallest kept: some
  // ten to a hundred times the time, for files about a fifth smaller.
  bool Smallest = false;
  // Frames of more packed row data than this stream through zlib instead of being held whole
  // (at zlib's highest level for the smallest).
  size_t HoldLimit = size_t{64} << 20;
};

// libdeflate's level for every picture by default: on art about as fast as zlib's level 3 and a
// fifth smaller; the smallest compression's level; zlib's level for the frames that stream.
constexpr int kPngDeflateLevel = 5;
constexpr int kPngSmallestLevel = 12;
constexpr int kPngStreamLevel = 6;

class PngWriter {
 public:
  // Writes to file, which stays the caller's. Palette: up to 256 colours 0x00RRGGBB, rows then
  // hold colour numbers; empty for RGB rows.
  PngWriter(std::FILE* file, int width, int height, std::vector<uint32_t> palette,
            PngCompression compression = {});
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  int BitDepth() const { return Depth; }
  bool Rgb() const { return Palette.empty(); }

  // An animation of frames frames, shown plays times (0: for ever); call before the first
  // frame. Without it the picture is a plain PNG of one frame.
  void Animate(int frames, int plays);
  // A frame of width x height dots at (x, y), shown for delayNumerator / delayDenominator
  // seconds; the first frame is the whole picture (and what a viewer without APNG shows).
  void BeginFrame(int x, int y, int width, int height, uint16_t delayNumerator,
                  uint16_t delayDenominator);
  // One row of the frame: width colour numbers or RGB values.
  void WriteRow(const uint32_t* values);
  void EndFrame();
  // The closing chunk; false when anything could not be written (the reason in Error()).
  bool Finish();
  const std::string& Error() const { return Failure; }

  // The smallest bit depth (1, 2, 4, 8) that holds colours palette entries.
  static int BitDepthFor(size_t colours);

 private:
  void WriteChunk(const char* type, const uint8_t* data, size_t size);
  void WriteData(const uint8_t* data, size_t size);
  void CompressHeldFrame();
  void Deflate(const uint8_t* data, size_t size, int flush);
  void FlushData();

  std::FILE* File;
  std::vector<uint32_t> Palette;
  PngCompression Compression;
  int Depth = 8;
  bool Animated = false;
  int FramesBegun = 0;
  uint32_t Sequence = 0;  // the APNG's fcTL and fdAT number
  // The frame's rows: packed and held whole, or (streaming) the row and the one above it.
  int FrameWidth = 0, FrameHeight = 0, RowsSeen = 0;
  size_t RowBytes = 0;
  bool Held = false;
  std::unique_ptr<uint8_t[]> HeldRows;  // each row's filter type, then its dots
  std::vector<uint8_t> Rows, Above, Filtered;
  z_stream Stream{};
  bool StreamOpen = false;
  std::vector<uint8_t> Compressed;  // four bytes for an fdAT's number, then the chunk's data
  size_t Pending = 0;               // data bytes in Compressed
  std::string Failure;
};

// Writes whole frames (each width x height dots, 0x00RRGGBB) as one picture: colour numbers when
// all the frames hold at most 256 colours, else RGB; more than one frame make an animation shown
// for ever, each frame for delayNumerator / delayDenominator seconds. False with the reason.
bool WritePngFrames(std::FILE* file, int width, int height,
                    const std::vector<const uint32_t*>& frames, uint16_t delayNumerator,
                    uint16_t delayDenominator, std::string& error, PngCompression compression = {});
// One frame of width x height dots (0x00RRGGBB) as the file at path, made or replaced; false
// with "cannot write PATH: reason" in error when it cannot be written.
bool WritePngFile(const char* path, int width, int height, const uint32_t* pixels,
                  std::string* error = nullptr);
