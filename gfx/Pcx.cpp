// PCX pictures on the screen: the file read through its buffer, the palette trailer of
// 256-colour files, the picture's colours for each mode, the row writers of the CGA, planar and
// linear windows, and the error reports. The header's meaning and the run-length decoding are
// PcxDecoder.cpp's, shared with the decoder from memory.
//
// What this display does with pictures that do not fit the screen or the buffers:
// - A picture whose lines cannot be held (NPlanes x BytesPerLine plus the 62-byte overhang of
//   a run beyond 4000 bytes) or whose width (Xmax - Xmin + 1) is not positive is refused with
//   the wrong-format message.
// - Rows are drawn on the screen row of their own number; rows above the screen (a negative
//   Ymin) are decoded and passed over, rows below it are neither decoded nor drawn.
// - A file that ends early is not a failure: the bytes that did not arrive read as 0, so the
//   rows after the end show colour 0. Once the file is used up, decoding stops: every further
//   row could only be colour 0, which the mode set has left there already.
#include "gfx/Pcx.h"

#include <algorithm>
#include <cstring>

#include "console/TextConsole.h"
#include "gfx/PcxDecoder.h"
#include "gfx/VideoModes.h"
#include "platform/Dac.h"
#include "platform/Files.h"
#include "platform/VideoMemory.h"

ShortString PcxFileName;
PcxHeaderRecord PcxHeader;
Palette PcxPalette;
uint8_t PaletteRegisterTable[17];
int16_t RunCarry;
uint8_t PictureMode;
int16_t MaxRow;

namespace {

// The streaming state, which only the display reads.
PcxReadBufferRecord ReadBuffer;
uint8_t LineBuffer[kLineBufferSize];
uint8_t LastByte;  // the byte most recently taken from the file

enum class PcxIo { Open, Read, Close };

constexpr uint16_t kReadError = 100;
constexpr uint32_t kTrailerSize = 769;  // the marker 12, then 256 colours

FileHandle PcxFile = kNoFile;
// The first failed file operation since the last check. While one is pending, the following
// operations do nothing, so that a check after several steps reports the first failure.
uint16_t PcxIoError = 0;
bool TrailerPaletteRead = false;
bool FileUsedUp = false;  // a refill brought nothing: every byte from here on reads as 0

void NoteIo(uint16_t error) {
  if (PcxIoError == 0) PcxIoError = error;
}

// Reads exactly count bytes: fewer is a failure.
void ReadExactly(void* buffer, uint32_t count) {
  if (PcxIoError) return;
  uint32_t got = 0;
  uint16_t error = ReadFile(PcxFile, buffer, count, got);
  NoteIo(error ? error : got < count ? kReadError : 0);
}

void SeekPcx(uint32_t position) {
  if (!PcxIoError) NoteIo(SeekFile(PcxFile, position));
}

void ClosePcxQuietly() {
  if (PcxFile == kNoFile) return;
  CloseFile(PcxFile);
  PcxFile = kNoFile;
}

void ReportPcxError(std::string_view text) {
  ClosePcxQuietly();
  ResetTextMode(3);
  ConsoleWriteLine(text.substr(0, 80));
}

// Reports the pending failure, if any, with the message for the kind of operation; false when
// it reported.
bool CheckPcxIo(PcxIo kind) {
  uint16_t error = PcxIoError;
  PcxIoError = 0;
  if (error == 0) return true;
  ShortString message;
  switch (kind) {
    case PcxIo::Open:
      message = MakeShortString("Can't open file - ");
      AppendText(message, View(PcxFileName));
      break;
    case PcxIo::Read:
      message = MakeShortString("Error reading file - ");
      AppendText(message, View(PcxFileName));
      break;
    case PcxIo::Close:
      message = MakeShortString("Error closing file - ");
      AppendText(message, View(PcxFileName));
      AppendText(message, " - disk may be full");
      break;
  }
  ReportPcxError(View(message));
  return false;
}

int32_t PictureWidth() {
  return PcxPictureWidth(PcxHeader);
}

// The 256 colours at the end of a version-5 256-colour file, behind the marker 12. Without the
// marker PcxPalette is not reloaded, and the picture keeps the mode's default colours.
bool ReadTrailerPalette() {
  TrailerPaletteRead = false;
  uint32_t size = 0;
  if (!PcxIoError) NoteIo(GetFileSize(PcxFile, size));
  if (size < kTrailerSize) NoteIo(kReadError);
  SeekPcx(size - kTrailerSize);
  uint8_t marker = 0;
  ReadExactly(&marker, 1);
  if (!PcxIoError && marker == 12) {
    ReadExactly(PcxPalette.Bytes, 768);
    TrailerPaletteRead = PcxIoError == 0;
  }
  SeekPcx(128);
  return CheckPcxIo(PcxIo::Read);
}

bool ReadPcxHeader() {
  ReadExactly(PcxHeader.Bytes, 128);
  if (!CheckPcxIo(PcxIo::Read)) return false;
  DecodePcxHeaderFields(PcxHeader);
  PcxFault fault = CheckPcxHeader(PcxHeader, PictureMode, MaxRow);
  if (fault != PcxFault::None) {
    ReportPcxError(fault == PcxFault::NotValid ? kPcxNotValid : kPcxWrongFormat);
    return false;
  }
  if (PictureMode == 19 && PcxHeader.Version == 5 && !ReadTrailerPalette()) return false;
  ReadBuffer.Position = kPcxReadBufferSize;
  RunCarry = 0;
  FileUsedUp = false;
  return true;
}

// Palette registers for modes 16, 4 and 6. A colour's three 2-bit levels (each 8-bit component
// shifted right by 6) describe the colour 21 x level in each 6-bit component. Its register
// value is the one of 0..63 whose colour in the mode's default Dac, as the mode set has just
// loaded it, is nearest (squared distance), the lowest value on a tie.
// - Mode 16: the default Dac holds the 64 EGA colours, in which every combination of levels
//   exists, so the value is the EGA packing: bits 2, 1, 0 the high bits of the red, green and
//   blue levels, bits 5, 4, 3 their low bits.
// - Modes 4 and 6: the default Dac holds the 16 CGA colours (bits 2, 1, 0 red, green, blue at
//   two thirds, bit 4 a third more of each, 6 brown). The 16 CGA colours map onto themselves;
//   any other colour goes to the nearest of them.
void PackPaletteRegisters() {
  uint8_t defaults[64][3];
  for (int v = 0; v < 64; ++v) {
    GetDacEntry(static_cast<uint8_t>(v), defaults[v][0], defaults[v][1], defaults[v][2]);
  }
  for (int i = 0; i < 16; ++i) {
    int best = 0, bestDistance = 1 << 30;
    for (int v = 0; v < 64; ++v) {
      int distance = 0;
      for (int c = 0; c < 3; ++c) {
        int d = defaults[v][c] - 21 * (PcxHeader.ColorMap[i * 3 + c] >> 6);
        distance += d * d;
      }
      if (distance < bestDistance) best = v, bestDistance = distance;
    }
    PaletteRegisterTable[i] = static_cast<uint8_t>(best);
  }
  PaletteRegisterTable[16] = 0;
}

void SetPicturePalette() {
  switch (PictureMode) {
    case 19:
      if (TrailerPaletteRead) {
        for (uint8_t& b : PcxPalette.Bytes) b >>= 2;
        SetDacBlock(0, 256, PcxPalette.Bytes);
      }
      ReadDacPalette();
      BlackPalette();
      break;
    case 18:
      for (int i = 0; i < 16; ++i) PaletteRegisterTable[i] = static_cast<uint8_t>(i);
      PaletteRegisterTable[16] = 0;
      SetPaletteRegisters(PaletteRegisterTable);
      for (int i = 0; i < 48; ++i) PcxPalette.Bytes[i] = PcxHeader.ColorMap[i] >> 2;
      SetDacBlock(0, 256, PcxPalette.Bytes);
      ReadDacPalette();
      BlackPalette();
      break;
    default:
      PackPaletteRegisters();
      SetPaletteRegisters(PaletteRegisterTable);
      break;
  }
}

// A refill asks for a whole buffer; what does not arrive (the end of the file) reads as 0.
void RefillReadBuffer() {
  uint32_t got = 0;
  if (!PcxIoError) {
    NoteIo(ReadFile(PcxFile, ReadBuffer.Bytes, kPcxReadBufferSize, got));
    FileUsedUp = got == 0 && !PcxIoError;
  }
  std::memset(ReadBuffer.Bytes + got, 0, kPcxReadBufferSize - got);
  ReadBuffer.Position = 0;
}

inline uint8_t NextPcxByte() {
  if (ReadBuffer.Position >= kPcxReadBufferSize) RefillReadBuffer();
  LastByte = ReadBuffer.Bytes[ReadBuffer.Position++];
  return LastByte;
}

// One scan line of all planes into LineBuffer, a run passing its end carried into the next.
bool DecodeLine() {
  int32_t carry =
      DecodePcxLine(LineBuffer, PcxLineLength(PcxHeader), RunCarry, LastByte, NextPcxByte);
  if (!CheckPcxIo(PcxIo::Read)) return false;
  RunCarry = static_cast<int16_t>(carry);
  return true;
}

// The row writers. Each clears the bits of the row's last byte that lie beyond the picture's
// width (colour 0) and cuts the row at the screen's right edge; the picture always starts at
// the left edge.
void WriteLinearRow(int32_t y) {
  uint16_t n = static_cast<uint16_t>(std::min<int32_t>(PictureWidth(), 320));
  CopyToVideoMemory(0xA000, static_cast<uint16_t>(320 * y), LineBuffer, n);
}

void WritePlanarRow(int32_t y) {
  int32_t width = PictureWidth();
  int bits = width & 7;
  int32_t n = (width + 7) / 8;
  if (n >= 80) n = 80, bits = 0;
  uint8_t mask = bits == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - bits));
  SelectPlanarWrites();
  for (int p = 0; p < PcxHeader.NPlanes; ++p) {
    uint8_t* plane = LineBuffer + p * PcxHeader.BytesPerLine;
    plane[n - 1] &= mask;
    SetMapMask(static_cast<uint8_t>(1 << p));
    CopyToVideoMemory(0xA000, static_cast<uint16_t>(80 * y), plane, static_cast<uint16_t>(n));
  }
  SetMapMask(0x0F);
}

void WriteCgaRow(int32_t y) {
  int bitsPerPixel = PcxHeader.BitsPerPixel;
  int pixelsPerByte = 8 / bitsPerPixel;
  int pixelMask = pixelsPerByte == 8 ? 7 : 3;
  int32_t width = PictureWidth();
  int bits = width & pixelMask;
  int32_t n = (width + pixelMask) / pixelsPerByte;
  if (n > 80) n = 80, bits = 0;
  if (bits != 0) LineBuffer[n - 1] &= static_cast<uint8_t>(0xFF << (8 - bitsPerPixel * bits));
  CopyToVideoMemory(0xB800, static_cast<uint16_t>((y % 2) * 8192 + (y / 2) * 80), LineBuffer,
                    static_cast<uint16_t>(n));
}

void WriteRow(int32_t y) {
  switch (PictureMode) {
    case 16:
    case 18:
      WritePlanarRow(y);
      break;
    case 19:
      WriteLinearRow(y);
      break;
    default:
      WriteCgaRow(y);
      break;
  }
}

}  // namespace

void ShowPcx(const ShortString& fileName) {
  BlackPalette();
  PcxFileName = LeftPart(fileName, 80);
  PcxIoError = 0;
  NoteIo(OpenFile(fileName, FileAccess::Read, PcxFile));
  if (!CheckPcxIo(PcxIo::Open)) return;
  if (!ReadPcxHeader()) return;
  SetVideoMode(PictureMode);
  if (PcxHeader.Version == 5) SetPicturePalette();
  int32_t last = PcxLastRow(PcxHeader, MaxRow);
  for (int32_t y = PcxHeader.Ymin; y <= last; ++y) {
    if (!DecodeLine()) return;
    if (y >= 0) WriteRow(y);
    if (FileUsedUp) break;
  }
  NoteIo(CloseFile(PcxFile));
  PcxFile = kNoFile;
  CheckPcxIo(PcxIo::Close);
}
