// Encoding PCX pictures: a picture of colour numbers with every header field a writer may want
// to set (or bend, to make a broken file), packed into bit planes and run-length encoded, with
// the 256-colour palette trailer. Used by the pack's picture conversion, lumivox-demo and the
// tests' fixtures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PcxPicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;  // colour numbers, row by row (Width x Height)
  uint8_t Manufacturer = 10, Version = 5, Encoding = 1;
  uint8_t BitsPerPixel = 8, NPlanes = 1;
  int16_t Xmin = 0, Ymin = 0;
  int BytesPerLine = -1;  // -1: the smallest even count that holds one plane's row
  uint16_t HScreenSize = 0, VScreenSize = 0;  // the screen it was made for; 0: not said
  uint8_t ColorMap[48] = {};                  // 16 colours of 8-bit red, green, blue
  bool Trailer = true;                        // 8 bits per pixel: the 769-byte palette trailer
  uint8_t TrailerMarker = 12;
  uint8_t TrailerColours[768] = {};
  // Runs end at each scan line's end (after all of its planes), as the format asks.
  bool RunsEndAtPlanes = false;  // also at each plane's end, for readers that decode by plane
  bool RunsCrossLines = false;   // instead one stream, whose runs cross line ends
  bool PaddingOnes = false;      // bits beyond the width and padding bytes set instead of 0

  uint8_t& At(int x, int y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// A picture of the given size and kind, every pixel 0, with the trailer if it has 256 colours.
PcxPicture BlankPcx(int width, int height, uint8_t bitsPerPixel, uint8_t planes);
int PcxBytesPerLine(const PcxPicture& picture);
// The 128 header bytes, the scan lines before encoding (each line's planes in turn), and the
// whole file.
std::string PcxHeaderBytes(const PcxPicture& picture);
std::vector<uint8_t> PcxScanLines(const PcxPicture& picture);
std::string EncodePcx(const PcxPicture& picture);

// Run-length encoding, appended to out: a count byte C0h + n (n up to 63) before a repeated
// byte, and a byte of C0h or above always behind a count (of one when it stands alone), so that
// no data byte reads as a count. No run crosses the end of the bytes given.
void EncodePcxRun(const uint8_t* bytes, size_t count, std::string& out);
// The same over stretches of lineLength bytes, each encoded on its own; 0: one stretch.
std::string EncodePcxRuns(const std::vector<uint8_t>& bytes, size_t lineLength);
