// Writing PNG and animated PNG (APNG) pictures row by row, with zlib: indexed colour of 1, 2, 4
// or 8 bits a dot when a palette is given, else 8-bit RGB. Debian's libpng has no APNG support,
// so the chunks (IHDR, PLTE, acTL, fcTL, IDAT, fdAT, IEND) are written here, a picture's data
// compressed as its rows arrive so that no whole picture need be held.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class PngWriter {
 public:
  // Writes to file, which stays the caller's. Palette: up to 256 colours 0x00RRGGBB, rows then
  // hold colour numbers; empty for RGB rows.
  PngWriter(std::FILE* file, int width, int height, std::vector<uint32_t> palette);
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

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
  void Deflate(const uint8_t* data, size_t size, int flush);
  void FlushData();

  std::FILE* File;
  std::vector<uint32_t> Palette;
  int BitDepth = 8;
  bool Animated = false;
  int FrameWidth = 0, FramesBegun = 0;
  uint32_t Sequence = 0;  // the APNG's fcTL and fdAT number
  z_stream Stream{};
  bool StreamOpen = false;
  std::vector<uint8_t> Row, Compressed, Previous, UpRow;
  bool HavePrevious = false;
  std::string Failure;
};
