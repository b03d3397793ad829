// The PCX decoder from memory: every mode's scan lines as the encoder made them, runs carried
// across lines, files that end early, the palette trailer, and each fault; and the display,
// given the same bytes as a file, draws what the decoder decodes and fails where it fails.
#include "gfx/PcxDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/PcxWriter.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMachine.h"

namespace {

PcxPicture Pattern(int width, int height, uint8_t bits, uint8_t planes) {
  PcxPicture p = BlankPcx(width, height, bits, planes);
  int colours = 1 << (bits * planes);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) p.At(x, y) = static_cast<uint8_t>((x / 3 + y * 7) % colours);
  }
  for (int i = 0; i < 768; ++i) p.TrailerColours[i] = static_cast<uint8_t>(i * 5 + 1);
  return p;
}

PcxFault Decode(const std::string& bytes, PcxImage& image) {
  return DecodePcx(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image);
}

TEST(PcxDecoder, DecodesTheScanLinesOfEveryMode) {
  struct Case {
    const char* What;
    PcxPicture Picture;
    uint8_t Mode;
  } cases[] = {
      {"320x200 in 4 colours", Pattern(320, 200, 2, 1), 4},
      {"640x200 in 2 colours", Pattern(640, 200, 1, 1), 6},
      {"640x350 in 16 colours", Pattern(640, 350, 1, 4), 16},
      {"640x480 in 16 colours", Pattern(640, 480, 1, 4), 18},
      {"320x200 in 256 colours", Pattern(320, 200, 8, 1), 19},
      {"an odd width", Pattern(37, 20, 8, 1), 19},
  };
  for (Case& c : cases) {
    for (bool cross : {false, true}) {
      c.Picture.RunsCrossLines = cross;
      PcxImage image;
      ASSERT_EQ(Decode(EncodePcx(c.Picture), image), PcxFault::None) << c.What;
      EXPECT_EQ(image.Mode, c.Mode) << c.What;
      EXPECT_EQ(image.Rows, c.Picture.Height) << c.What;
      EXPECT_EQ(image.RunCarry, 0) << c.What;
      EXPECT_TRUE(image.Lines == PcxScanLines(c.Picture))
          << c.What << (cross ? ", runs cross" : "");
      EXPECT_EQ(image.HasTrailerColours, c.Mode == 19) << c.What;
      if (c.Mode == 19) {
        EXPECT_EQ(std::memcmp(image.TrailerColours, c.Picture.TrailerColours, 768), 0) << c.What;
      }
    }
  }
}

TEST(PcxDecoder, ARunPassingALineEndIsCarriedIntoTheNextLine) {
  PcxPicture p = BlankPcx(4, 3, 8, 1);
  p.BytesPerLine = 4;
  p.Trailer = false;
  p.Version = 3;
  // One run of 10 bytes 7, then 2 bytes 9: line 1 and 2 of 7s, line 3 of 7, 7, 9, 9.
  std::string bytes = PcxHeaderBytes(p) + "\xCA\x07\xC2\x09";
  PcxImage image;
  ASSERT_EQ(Decode(bytes, image), PcxFault::None);
  ASSERT_EQ(image.Rows, 3);
  std::vector<uint8_t> expected = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 9, 9};
  EXPECT_TRUE(image.Lines == expected);
}

TEST(PcxDecoder, AFileThatEndsEarlyReadsZerosUntilAWholeReadFindsNothing) {
  // Every pixel as a run of one (two bytes), 4096 bytes of them: 6.4 lines of 320. The next read
  // finds nothing, so decoding stops after the line it falls in (the 7th), zeros beyond.
  PcxPicture p = Pattern(320, 200, 8, 1);
  p.Version = 3;
  p.Trailer = false;
  std::vector<uint8_t> lines = PcxScanLines(p);
  std::string raw;
  for (uint8_t b : lines) raw += static_cast<char>(0xC1), raw += static_cast<char>(b);
  std::string bytes = PcxHeaderBytes(p) + raw.substr(0, 4096);
  PcxImage image;
  ASSERT_EQ(Decode(bytes, image), PcxFault::None);
  ASSERT_EQ(image.Rows, 7);
  for (int i = 0; i < 7 * 320; ++i) {
    ASSERT_EQ(image.Lines[i], i < 2048 ? lines[i] : 0) << "byte " << i;
  }
}

TEST(PcxDecoder, RefusesWhatTheDisplayRefuses) {
  PcxPicture good = Pattern(16, 4, 8, 1);
  PcxPicture noMark = good, notRle = good, threePlanes = good, fourBits = good, tooLong = good;
  noMark.Manufacturer = 11;
  notRle.Encoding = 0;
  threePlanes.NPlanes = 3;
  fourBits.BitsPerPixel = 4;
  tooLong.BytesPerLine = 4000 - 62 + 1;
  std::string noWidth = EncodePcx(good);
  noWidth[4] = 20;  // Xmin 20, Xmax 15
  std::string trailerless = EncodePcx(good).substr(0, 700);
  struct Case {
    const char* What;
    std::string Bytes;
    PcxFault Fault;
  } cases[] = {
      {"no maker's mark", EncodePcx(noMark), PcxFault::NotValid},
      {"not run-length encoded", EncodePcx(notRle), PcxFault::NotValid},
      {"three planes", EncodePcx(threePlanes), PcxFault::WrongFormat},
      {"four bits a pixel", EncodePcx(fourBits), PcxFault::WrongFormat},
      {"lines longer than the buffer", EncodePcx(tooLong), PcxFault::WrongFormat},
      {"no width", noWidth, PcxFault::WrongFormat},
      {"shorter than its header", EncodePcx(good).substr(0, 127), PcxFault::ReadError},
      {"a 256-colour picture too short for its colours", trailerless, PcxFault::ReadError},
      {"nothing", "", PcxFault::ReadError},
  };
  for (const Case& c : cases) {
    PcxImage image;
    EXPECT_EQ(Decode(c.Bytes, image), c.Fault) << c.What;
    EXPECT_EQ(image.Rows, 0) << c.What;
  }
}

// The display and the decoder, given the same bytes: the display shows a message exactly when
// the decoder finds a fault, and in mode 19 each row on the screen is the decoded line.
TEST(PcxDecoder, TheDisplayDrawsWhatItDecodes) {
  PcxPicture cut = Pattern(320, 200, 8, 1);
  cut.Ymin = -5;
  PcxPicture high = Pattern(300, 260, 8, 1);
  high.RunsCrossLines = true;
  PcxPicture planar = Pattern(640, 480, 1, 4);
  PcxPicture noMark = cut;
  noMark.Manufacturer = 0;
  const std::string inputs[] = {EncodePcx(cut), EncodePcx(high), EncodePcx(high).substr(0, 9000),
                                EncodePcx(planar), EncodePcx(noMark)};
  TempDir dir;
  StartTestMachine();
  for (const std::string& bytes : inputs) {
    PcxImage image;
    PcxFault fault = Decode(bytes, image);
    WriteFileBytes(dir / "p.pcx", bytes);
    ShowPcx(MakeShortString(dir / "p.pcx"));
    EXPECT_EQ(InTextMode(), fault != PcxFault::None);
    if (fault != PcxFault::None) continue;
    EXPECT_EQ(Pc.Vga.Mode, image.Mode);
    EXPECT_EQ(RunCarry, image.RunCarry);
    if (image.Mode != 19) continue;
    int width = std::min<int>(PcxPictureWidth(image.Header), 320);
    for (int r = 0; r < image.Rows; ++r) {
      int y = image.FirstRow + r;
      if (y < 0) continue;
      ASSERT_EQ(std::memcmp(Pc.LinearMemory + 320 * y,
                            image.Lines.data() + static_cast<size_t>(r) * image.LineLength, width),
                0)
          << "row " << y;
    }
  }
}

}  // namespace
