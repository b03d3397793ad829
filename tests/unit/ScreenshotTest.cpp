// The machine's own Print Screen in the window: the display saved as a PNG under the first free
// number, in $XDG_PICTURES_DIR when that is a directory, else in the current directory.
#include "host/sdl/Screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <vector>

#include "picturefile/PngReader.h"
#include "platform/pc/Pc.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/TestMachine.h"
#include "tests/support/VgaReference.h"

namespace {

TEST(ScreenshotTest, NumbersFollowTheFilesThere) {
  TempDir dir;
  EXPECT_EQ(NextScreenshotPath(dir.Path), dir / "lumivox-screenshot-1.png");
  WriteFileBytes(dir / "lumivox-screenshot-1.png", "x");
  WriteFileBytes(dir / "lumivox-screenshot-2.png", "x");
  EXPECT_EQ(NextScreenshotPath(dir.Path), dir / "lumivox-screenshot-3.png");
  EXPECT_EQ(NextScreenshotPath(""), "lumivox-screenshot-1.png");
}

TEST(ScreenshotTest, SavesTheDisplayInThePicturesDirectory) {
  const char* chosen = std::getenv("LUMIVOX_FONT");
  if (chosen && *chosen) GTEST_SKIP() << "LUMIVOX_FONT names another font";
  ReferenceFont font;
  const char* reason = "";
  if (!LoadReferenceFont(font, reason)) SKIP_WITHOUT(reason);
  TempDir pictures, other;
  StartTestMachine();
  // Every glyph, in attributes of every foreground and background without blink, no cursor.
  Pc.Vga.Crtc[0x0A] = 0x20;
  for (int i = 0; i < 2000; ++i) {
    Pc.TextMemory[i * 2] = static_cast<uint8_t>(i);
    Pc.TextMemory[i * 2 + 1] = static_cast<uint8_t>((i * 37 + i / 256) & 0x7F);
  }
  setenv("XDG_PICTURES_DIR", pictures.Path.c_str(), 1);
  std::string path;
  ASSERT_TRUE(SaveScreenshot(0, path));
  EXPECT_EQ(path, pictures / "lumivox-screenshot-1.png");
  // The picture is the display as a VGA shows it, dot for dot: held against a reference made
  // from the font file and the Dac's levels alone, not against the program's own drawing.
  PngPicture png;
  ASSERT_TRUE(ReadPngFile(path, png)) << path;
  ASSERT_EQ(png.Width, 720);
  ASSERT_EQ(png.Height, 400);
  std::vector<uint32_t> reference(720 * 400);
  DrawReferenceCells(font, Pc.TextMemory, 80, 25, false, true, reference.data(), 720);
  ASSERT_EQ(png.Pixels.size(), reference.size());
  for (size_t i = 0; i < png.Pixels.size(); ++i) {
    ASSERT_EQ(png.Pixels[i] & 0xFFFFFF, reference[i]) << "dot " << i % 720 << "," << i / 720;
  }
  // Not a directory: the current one.
  setenv("XDG_PICTURES_DIR", (pictures / "missing").c_str(), 1);
  char previous[4096];
  ASSERT_TRUE(getcwd(previous, sizeof previous));
  ASSERT_EQ(chdir(other.Path.c_str()), 0);
  ASSERT_TRUE(SaveScreenshot(0, path));
  EXPECT_EQ(path, "lumivox-screenshot-1.png");
  EXPECT_FALSE(ReadFileBytes(other / "lumivox-screenshot-1.png").empty());
  ASSERT_EQ(chdir(previous), 0);
  unsetenv("XDG_PICTURES_DIR");
}

}  // namespace
