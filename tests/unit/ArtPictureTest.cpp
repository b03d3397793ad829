// Drawing a canvas that brings its own font and palette: its glyphs of their own height and its
// colours replace the VGA's; malformed ones are refused.
#include "tools/lumivox-render/ArtPicture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "picturefile/PngReader.h"
#include "tests/support/TempDir.h"

namespace {

// Writes the canvas as a PNG file and reads it back.
bool Draw(const ArtCanvas& canvas, const PictureOptions& options, PngPicture& png,
          std::string& error) {
  TempDir dir;
  const std::string path = dir / "p.png";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = WriteArtPicture(canvas, options, f, error);
  std::fclose(f);
  return ok && ReadPngFile(path, png);
}

TEST(ArtPicture, TheCanvasesOwnFontAndPaletteReplaceTheVgas) {
  LoadVgaLook();
  ArtCanvas canvas;
  canvas.Width = 2;
  canvas.Height = 1;
  canvas.Cells = {{0x41, 0x12}, {0xC4, 0x3F}};
  canvas.FontHeight = 8;
  canvas.Font.assign(256 * 8, 0);
  for (int y = 0; y < 8; ++y) canvas.Font[0x41 * 8 + y] = static_cast<uint8_t>(0x81 >> (y % 4));
  canvas.Font[0xC4 * 8 + 3] = 0xFF;  // a line through the ninth column
  canvas.Palette.assign(48, 0);
  for (int i = 0; i < 16; ++i) {
    canvas.Palette[i * 3] = static_cast<uint8_t>(i * 4);  // red ramp, 6 bits
    canvas.Palette[i * 3 + 2] = 63;
  }
  auto colour = [](int i) { return static_cast<uint32_t>(((i * 16) | (i >> 2)) << 16 | 0xFF); };
  PngPicture png;
  std::string error;
  ASSERT_TRUE(Draw(canvas, PictureOptions{}, png, error)) << error;
  ASSERT_EQ(png.Width, 18);
  ASSERT_EQ(png.Height, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 9; ++x) {
      const bool lit = x < 8 && (canvas.Font[0x41 * 8 + y] & (0x80 >> x));
      EXPECT_EQ(png.At(x, y), colour(lit ? 2 : 1)) << x << "," << y;
      EXPECT_EQ(png.At(9 + x, y), colour(y == 3 ? 15 : 3)) << x << "," << y;
    }
  }
  // Malformed: a font of the wrong size, a palette of the wrong size.
  ArtCanvas badFont = canvas;
  badFont.Font.pop_back();
  EXPECT_FALSE(Draw(badFont, PictureOptions{}, png, error));
  EXPECT_EQ(error, "the piece's own font is malformed");
  ArtCanvas badPalette = canvas;
  badPalette.Palette.resize(47);
  error.clear();
  EXPECT_FALSE(Draw(badPalette, PictureOptions{}, png, error));
  EXPECT_EQ(error, "the piece's own palette is malformed");
}

TEST(ArtPicture, AFontOf512GlyphsShowsItsSecondHalfForForegroundBitThree) {
  LoadVgaLook();
  ArtCanvas canvas;
  canvas.Width = 3;
  canvas.Height = 1;
  // The same glyph in white (bit 3: the second 256), light grey (the first) and blinking
  // bright blue on red (bit 3 again).
  canvas.Cells = {{0x41, 0x0F}, {0x41, 0x07}, {0x41, 0xC9}};
  canvas.FontHeight = 4;
  canvas.Font.assign(512 * 4, 0);
  for (int y = 0; y < 4; ++y) canvas.Font[(256 + 0x41) * 4 + y] = 0xF0;
  PictureOptions options;
  options.DotsPerCell = 8;
  PngPicture png;
  std::string error;
  ASSERT_TRUE(Draw(canvas, options, png, error)) << error;
  ASSERT_EQ(png.Width, 24);
  ASSERT_EQ(png.Height, 4);
  EXPECT_EQ(png.At(0, 0), 0xFFFFFFu) << "bit 3 stays the foreground's intensity too";
  EXPECT_EQ(png.At(4, 0), 0u);
  EXPECT_EQ(png.At(8, 0), 0u) << "the first 256: glyph 41h is blank there";
  EXPECT_EQ(png.At(16, 0), 0x5555FFu);
  EXPECT_EQ(png.At(20, 0), 0xAA0000u);
  // Neither 256 nor 512 glyphs: refused.
  canvas.Font.resize(300 * 4);
  EXPECT_FALSE(Draw(canvas, options, png, error));
}

}  // namespace
