// The machine's own Print Screen in the window: the display saved as a PNG under the first free
// number, in $XDG_PICTURES_DIR when that is a directory, else in the current directory.
#include "host/sdl/Screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "picturefile/PngReader.h"
#include "platform/pc/Render.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/TestMachine.h"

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
  TempDir pictures, other;
  StartTestMachine();
  FillScreen(0xDB, 0x1E);
  setenv("XDG_PICTURES_DIR", pictures.Path.c_str(), 1);
  std::string path;
  ASSERT_TRUE(SaveScreenshot(0, path));
  EXPECT_EQ(path, pictures / "lumivox-screenshot-1.png");
  // The picture is the display as the emulated VGA draws it, dot for dot.
  PngPicture png;
  ASSERT_TRUE(ReadPngFile(path, png)) << path;
  EXPECT_EQ(png.Width, 720);
  EXPECT_EQ(png.Height, 400);
  Frame frame;
  RenderDisplay(frame, 0);
  ASSERT_EQ(png.Pixels.size(), frame.Pixels.size());
  for (size_t i = 0; i < png.Pixels.size(); ++i) {
    ASSERT_EQ(png.Pixels[i], frame.Pixels[i]) << "dot " << i;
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
