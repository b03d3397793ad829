// Full-screen PCX pictures, shown in the VGA graphics mode that suits them (4, 6, 16, 18 or
// 19) and streamed: the file is read through a 4096-byte buffer, decoded one scan line at a
// time into LineBuffer and each line copied straight into video memory. A version-5 picture
// brings its own colours; a picture that cannot be shown leaves a one-line message on a text
// screen instead.
#pragma once

#include <cstdint>

#include "gfx/Palette.h"
#include "platform/ShortString.h"

// The first 128 bytes of the file, and the fields the display reads from them (little-endian).
struct PcxHeaderRecord {
  uint8_t Bytes[128] = {};
  uint8_t Manufacturer = 0;  // 10
  uint8_t Version = 0;       // 5: the file's colours are used
  uint8_t Encoding = 0;      // 1: run-length encoded
  uint8_t BitsPerPixel = 0;  // in one plane: 1, 2 or 8
  int16_t Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
  uint8_t ColorMap[48] = {};  // 16 colours, red, green, blue of 8 bits
  uint8_t NPlanes = 0;        // 1 or 4
  uint16_t BytesPerLine = 0;  // of one plane of one scan line
};

constexpr int kPcxReadBufferSize = 4096;

struct PcxReadBufferRecord {
  uint8_t Bytes[kPcxReadBufferSize] = {};
  uint16_t Position = 0;  // kPcxReadBufferSize: empty
};

constexpr int kLineBufferSize = 4000;
// A run may pass the end of a line by up to 62 bytes; LineBuffer holds them behind the line.
constexpr int kMaxRunOverhang = 62;

// The picture's records that the program and its tests read (the read buffer, the line buffer
// and the last byte taken are the display's own, in Pcx.cpp).
extern ShortString PcxFileName;  // at most 80 characters, for the messages
extern PcxHeaderRecord PcxHeader;
extern Palette PcxPalette;                // the file's colours, made 6-bit in place
extern uint8_t PaletteRegisterTable[17];  // 16 palette registers, then the border colour
extern int16_t RunCarry;  // bytes by which the last run passed the end of the previous line
extern uint8_t PictureMode;
extern int16_t MaxRow;  // 199, 349 or 479: the screen's last row in PictureMode

// Shows the picture. After a version-5 picture in mode 18 or 19 the Dac is black and
// TargetPalette holds the picture's colours (the caller fades in); after any other picture that
// is shown, the picture was visible while drawn and TargetPalette is unchanged. When it cannot
// be shown, the screen is text mode 3 with the message on its first line.
void ShowPcx(const ShortString& fileName);

// The messages, as shown on the text screen.
inline constexpr const char* kPcxNotValid = "This is not a valid PCX image file.";
inline constexpr const char* kPcxWrongFormat =
    "PCX file is in wrong format - It must be a CGA, EGA, VGA, or MCGA image";
