// The opening and closing pictures end to end: shown in their own colours after their fades,
// the closing picture before the credits, every graphics mode written as a PNG beside its
// dump, and a picture that cannot be shown leaving its message through the wait.
#include <gtest/gtest.h>

#include <algorithm>

#include "picturefile/PngReader.h"
#include "tests/support/ArtScreens.h"
#include "tests/support/PcxWriter.h"
#include "tests/support/RunLumivox.h"

namespace {

// A 6-bit component as the display shows it.
uint32_t Shown(uint8_t r, uint8_t g, uint8_t b) {
  // Widens 6 bits to 8 by repeating the top two bits at the bottom, so that full intensity stays
  // full: 63 gives 252 | 3 = 255, 32 gives 128 | 2 = 130, and 0 stays 0.
  auto up = [](uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
  return up(r) << 16 | up(g) << 8 | up(b);
}

// Uses EXPECT because gtest's ASSERT macros need a void function. After a failure the caller still
// gets a picture, so it must check the size before reading dots.
PngPicture PngOf(const TempDir& dir, const Dump& dump) {
  PngPicture png;
  EXPECT_FALSE(dump.Png.empty()) << dump.Header;
  EXPECT_TRUE(ReadPngFile(dir.Path + "/dumps/" + dump.Png, png)) << dump.Png;
  return png;
}

// The display shows the whole picture, each pixel in its colour (8-bit, shown at 6 bits).
void ExpectPictureInItsColours(const PngPicture& png, PcxPicture& picture, const uint8_t* colours) {
  // Sizes come first, since the loops index the PNG by the picture's bounds. A failed ASSERT only
  // leaves this helper; the calling test goes on.
  ASSERT_EQ(png.Width, picture.Width);
  ASSERT_EQ(png.Height, picture.Height);
  for (int y = 0; y < picture.Height; ++y) {
    for (int x = 0; x < picture.Width; ++x) {
      // Three bytes a colour: pixel value 5 has its red, green and blue at bytes 15, 16 and 17.
      const uint8_t* c = &colours[picture.At(x, y) * 3];
      // Dropping to 6 bits loses the low two, so a component of 200 becomes 50 and is expected on
      // the display as 203, not 200.
      ASSERT_EQ(png.At(x, y), Shown(c[0] >> 2, c[1] >> 2, c[2] >> 2)) << x << "," << y;
    }
  }
}

// Index of the first match at or after from, or -1 when there is none; callers must check it
// before indexing.
int FirstDump(const std::vector<Dump>& dumps, const std::string& kind, int mode, int from = 0) {
  for (size_t i = static_cast<size_t>(from); i < dumps.size(); ++i) {
    if (dumps[i].Kind == kind && dumps[i].Mode == mode) return static_cast<int>(i);
  }
  return -1;
}

TEST(Pictures, OpeningPictureThenScanAndMenuThenClosingPictureAndCredits) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  WriteCollectionPictures(dir.Path);
  WriteFileBytes(dir / "A.ANS", DescribedFile(EntryDescription(1)));
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}});
  EXPECT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  std::vector<Dump> dumps = ReadDumps(dir.Path);

  int opening = FirstDump(dumps, "fadein", 19);
  ASSERT_GE(opening, 0);
  EXPECT_EQ(dumps[opening].Dac, "other");
  PcxPicture bands = BandsPicture256();
  // A 256-colour PCX keeps its palette in the trailer; the 16-colour closing picture below uses
  // the header's ColorMap.
  ExpectPictureInItsColours(PngOf(dir, dumps[opening]), bands, bands.TrailerColours);

  int scan = -1;
  for (size_t i = static_cast<size_t>(opening); i < dumps.size(); ++i) {
    if (dumps[i].Mode == 3 && dumps[i].Text(12, 30, 56) == "[Reading File Descriptions]") {
      scan = static_cast<int>(i);
      break;
    }
  }
  // Also catches a scan that was never found, as -1 is below any valid opening index.
  ASSERT_GT(scan, opening);
  // Five seconds on the picture, a fade out, and the scan screen's own fade in.
  EXPECT_GE(dumps[scan].Millis - dumps[opening].Millis, 5000 + 2 * 900);

  int menu = -1;
  for (size_t i = static_cast<size_t>(scan); i < dumps.size() && menu < 0; ++i) {
    if (dumps[i].Kind == "key" && IsMenu(dumps[i])) menu = static_cast<int>(i);
  }
  ASSERT_GT(menu, scan);
  // Only A.ANS counts as a piece; the data files and pictures in the same folder add no rows.
  EXPECT_EQ(ReadMenu(dumps[menu]).Rows, 1);
  // The search starts at the menu, so a mode 18 picture shown earlier cannot pass for the closing
  // one.
  int closing = FirstDump(dumps, "fadein", 18, menu);
  ASSERT_GT(closing, menu);
  PcxPicture boxes = BoxesPicture16();
  ExpectPictureInItsColours(PngOf(dir, dumps[closing]), boxes, boxes.ColorMap);

  const Dump& credits = dumps.back();
  EXPECT_EQ(credits.Kind, "final");
  EXPECT_EQ(credits.Mode, 3);
  EXPECT_EQ(credits.Dac, "startup");
  EXPECT_GE(credits.Millis - dumps[closing].Millis, 5000);
  EXPECT_EQ(credits.Text(1, 1, 26), "Ansi/VGA by KORVA-Mi(ossa)");
  EXPECT_EQ(credits.Attr(1, 1), 0x07);
  EXPECT_EQ(credits.Text(2, 1, 45), "Special thanks to Amos Tidewell for QuillCast");
  // Attr takes column then row, the reverse of Text: this is the first character of row 2.
  EXPECT_EQ(credits.Attr(1, 2), 0x08);
  EXPECT_EQ(credits.Text(3, 1, 33), "Lumivox v1.o3  Coded by Mr. Dovan");
  EXPECT_EQ(credits.Attr(1, 3), 0x09);
}

struct ModePicture {
  int Mode;
  PcxPicture Picture;
  int Width, Height;
  uint32_t Colour;  // what pixels of colour number 1 show after the fade-in
};

PcxPicture TwoColours(int width, int height, uint8_t bits, uint8_t planes) {
  PcxPicture p = BlankPcx(width, height, bits, planes);
  for (int y = 0; y < height; ++y) {
    // A checkerboard of 16-dot squares: (16, 0) gives 1, (16, 16) gives 2 % 2 = 0.
    for (int x = 0; x < width; ++x) p.At(x, y) = (x / 16 + y / 16) % 2;
  }
  // Colour 1 fills bytes 3 to 5. Both palettes get it, so one helper serves every depth in the
  // mode table.
  for (int c = 0; c < 3; ++c) p.ColorMap[3 + c] = 255;  // colour 1 white, colour 0 black
  for (int c = 0; c < 3; ++c) p.TrailerColours[3 + c] = 255;
  return p;
}

TEST(Pictures, EveryGraphicsModeIsDumpedAsAPictureOfTheDisplay) {
  const ModePicture kModes[] = {
      {4, TwoColours(320, 200, 2, 1), 320, 200, 0xFFFFFF},
      {6, TwoColours(640, 200, 1, 1), 640, 200, 0xFFFFFF},
      {16, TwoColours(640, 350, 1, 4), 640, 350, 0xFFFFFF},
      {18, TwoColours(640, 480, 1, 4), 640, 480, 0xFFFFFF},
      {19, TwoColours(320, 200, 8, 1), 320, 200, 0xFFFFFF},
  };
  for (const ModePicture& m : kModes) {
    SCOPED_TRACE(m.Mode);
    // A new folder for each mode keeps one run's dumps from being found in the next.
    TempDir dir;
    WriteDataFiles(dir.Path);
    // Written after the data files so that this picture is the one in place when the program
    // starts.
    WritePcxFile(dir / "Vok.vkp", m.Picture);
    RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}});
    EXPECT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
    std::vector<Dump> dumps = ReadDumps(dir.Path);
    int shown = FirstDump(dumps, "fadein", m.Mode);
    ASSERT_GE(shown, 0);
    PngPicture png = PngOf(dir, dumps[shown]);
    ASSERT_EQ(png.Width, m.Width);
    ASSERT_EQ(png.Height, m.Height);
    // Samples every fifth row and third column, 40 x 107 dots at 320x200. Both steps are shorter
    // than a 16-dot square, so no square is missed.
    for (int y = 0; y < m.Height; y += 5) {
      for (int x = 0; x < m.Width; x += 3) {
        uint32_t expected = m.Picture.Pixels[static_cast<size_t>(y) * m.Width + x] ? m.Colour : 0;
        ASSERT_EQ(png.At(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(Pictures, PictureThatCannotBeShownLeavesItsMessageThroughTheWait) {
  TempDir dir;
  WriteDataFiles(dir.Path);
  PcxPicture wrong = BlankPcx(32, 32, 8, 3);  // 24-bit colour
  WritePcxFile(dir / "Vok.vkp", wrong);
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}});
  EXPECT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  ASSERT_FALSE(dumps.empty());
  const Dump* message = nullptr;
  for (const Dump& d : dumps) {
    // The message fades in like a picture but on the text screen, so the dump is recognised by its
    // kind and its first row.
    if (d.Kind == "fadein" &&
        d.Text(1, 1, 71) ==
            "PCX file is in wrong format - It must be a CGA, EGA, VGA, or MCGA "
            "image") {
      message = &d;
      break;
    }
  }
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->Mode, 3);
  // The closing picture is a stand-in too short for a header.
  const Dump* closing = nullptr;
  // Checks only that the second message appeared in some dump, not when.
  for (const Dump& d : dumps) {
    if (d.Kind == "fadein" && d.Text(1, 1, 29) == "Error reading file - Vok2.VKP") closing = &d;
  }
  EXPECT_NE(closing, nullptr);
}

}  // namespace
