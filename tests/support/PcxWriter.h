// Small PCX pictures written by the tests: a picture of colour numbers with the header fields a
// test may want to bend, packed into planes and run-length encoded as picture programs do
// (runs end at each line's end) or as one stream whose runs cross line ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PcxPicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;  // colour numbers, row by row (Width x Height)
  uint8_t Manufacturer = 10, Version = 5, Encoding = 1;
  uint8_t BitsPerPixel = 8, NPlanes = 1;
  int16_t Xmin = 0, Ymin = 0;
  int BytesPerLine = -1;      // -1: the smallest even count that holds one plane's row
  uint8_t ColorMap[48] = {};  // 16 colours of 8-bit red, green, blue
  bool Trailer = true;        // 8 bits per pixel: the 769-byte palette trailer
  uint8_t TrailerMarker = 12;
  uint8_t TrailerColours[768] = {};
  bool RunsCrossLines = false;  // encode the scan lines as one stream
  bool PaddingOnes = false;     // bits beyond the width and padding bytes set instead of 0

  uint8_t& At(int x, int y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// A picture of the given size and kind, every pixel 0.
PcxPicture BlankPcx(int width, int height, uint8_t bitsPerPixel, uint8_t planes);
int PcxBytesPerLine(const PcxPicture& picture);
// The 128 header bytes, the scan lines before encoding, and the whole file.
std::string PcxHeaderBytes(const PcxPicture& picture);
std::vector<uint8_t> PcxScanLines(const PcxPicture& picture);
// Run-length encoding: a count byte C0h + n (n up to 63) before a repeated byte, bytes of C0h
// and above always behind a count; lineLength > 0 ends every run at a multiple of it.
std::string EncodePcxRuns(const std::vector<uint8_t>& bytes, size_t lineLength);
std::string EncodePcx(const PcxPicture& picture);
void WritePcxFile(const std::string& path, const PcxPicture& picture);

// Pictures for the program's collections: a 320x200 256-colour picture of coloured bands with
// its own colours, and a 640x480 16-colour one of coloured boxes (header colours).
PcxPicture BandsPicture256();
PcxPicture BoxesPicture16();
// Writes both as the opening (Vok.vkp) and closing (Vok2.vkp) pictures of a collection.
void WriteCollectionPictures(const std::string& dir);
