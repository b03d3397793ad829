// The machine's own Print Screen in the window: the display saved as a PNG under the first free
// number, in $XDG_PICTURES_DIR when that is a directory, else in the current directory.
#include "host/sdl/Screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/RunLumivox.h"
#include "tests/support/TestMachine.h"

namespace {

// The width and height in a PNG's header.
void PngSize(const std::string& bytes, int& width, int& height) {
  auto word = [&](size_t at) {
    return (static_cast<uint8_t>(bytes[at]) << 24) | (static_cast<uint8_t>(bytes[at + 1]) << 16) |
           (static_cast<uint8_t>(bytes[at + 2]) << 8) | static_cast<uint8_t>(bytes[at + 3]);
  };
  ASSERT_GE(bytes.size(), 24u);
  ASSERT_EQ(bytes.substr(1, 3), "PNG");
  width = word(16);
  height = word(20);
}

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
  int width = 0, height = 0;
  PngSize(ReadFileBytes(path), width, height);
  EXPECT_EQ(width, 720);
  EXPECT_EQ(height, 400);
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
