// Writing PNG and animated PNG (APNG) pictures row by row, with zlib: indexed colour of 1, 2, 4
// or 8 bits a dot when a palette is given, else 8-bit RGB. Debian's libpng has no APNG support,
// so the chunks (IHDR, PLTE, acTL, fcTL, IDAT, fdAT, IEND) are written here, a picture's data
// compressed as its rows arrive so that no whole picture need be held, or compressed in pieces
// on several threads and handed over in order. The emulated PC's dumps and screenshots, the
// render tool and the tests' tools all write through it.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The compression level of every picture: art compresses well at a low level (long runs of the
// same colour numbers); level 3 writes files smaller than ansilove's at a quarter of level 6's
// time.
constexpr int kPngCompressionLevel = 3;

// A frame's rows as PNG row data: the dots packed (several a byte for few colours), each row
// with its filter: none for colour numbers, the left neighbour's difference for RGB, and a row
// like the one above as the difference to it (zeros), which text art has many of (the rows of a
// glyph that repeat, blank rows).
class PngRowPacker {
 public:
  PngRowPacker(int width, int bitDepth, bool rgb);
  // The row's bytes, filter type first; valid until the next call.
  const std::vector<uint8_t>& Pack(const uint32_t* values);
  // The next row has no row above (a frame's first).
  void Restart() { HavePrevious = false; }

 private:
  int Width, BitDepth;
  bool Rgb, HavePrevious = false;
  std::vector<uint8_t> Row, Previous, UpRow;
};

class PngWriter {
 public:
  // Writes to file, which stays the caller's. Palette: up to 256 colours 0x00RRGGBB, rows then
  // hold colour numbers; empty for RGB rows.
  PngWriter(std::FILE* file, int width, int height, std::vector<uint32_t> palette);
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
  // Its rows come through WriteRow, or its zlib stream, made elsewhere, through WriteData.
  void BeginFrame(int x, int y, int width, int height, uint16_t delayNumerator,
                  uint16_t delayDenominator, bool compressedElsewhere = false);
  // One row of the frame: width colour numbers or RGB values.
  void WriteRow(const uint32_t* values);
  // The next bytes of the frame's zlib stream.
  void WriteData(const uint8_t* data, size_t size);
  void EndFrame();
  // The closing chunk; false when anything could not be written (the reason in Error()).
  bool Finish();
  const std::string& Error() const { return Failure; }

  // The smallest bit depth (1, 2, 4, 8) that holds colours palette entries.
  static int BitDepthFor(size_t colours);

 private:
  void WriteChunk(const char* type, const uint8_t* data, size_t size);
  void Deflate(const uint8_t* data, size_t size, int flush);
  void FlushData();

  std::FILE* File;
  std::vector<uint32_t> Palette;
  int Depth = 8;
  bool Animated = false;
  int FramesBegun = 0;
  uint32_t Sequence = 0;  // the APNG's fcTL and fdAT number
  z_stream Stream{};
  bool StreamOpen = false;
  std::vector<uint8_t> Compressed;   // four bytes for an fdAT's number, then the chunk's data
  size_t Held = 0;                   // data bytes in Compressed when compressed elsewhere
  std::vector<PngRowPacker> Packer;  // the frame's, when its rows come here
  std::string Failure;
};

// Writes whole frames (each width x height dots, 0x00RRGGBB) as one picture: colour numbers when
// all the frames hold at most 256 colours, else RGB; more than one frame make an animation shown
// for ever, each frame for delayNumerator / delayDenominator seconds. False with the reason.
bool WritePngFrames(std::FILE* file, int width, int height,
                    const std::vector<const uint32_t*>& frames, uint16_t delayNumerator,
                    uint16_t delayDenominator, std::string& error);
// One frame of width x height dots (0x00RRGGBB) as the file at path, made or replaced; false
// with "cannot write PATH: reason" in error when it cannot be written.
bool WritePngFile(const char* path, int width, int height, const uint32_t* pixels,
                  std::string* error = nullptr);
