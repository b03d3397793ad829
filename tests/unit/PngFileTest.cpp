// The picture-file library's PNG: pictures written and read back dot for dot, indexed at each
// bit depth and RGB past 256 colours, each way the writer compresses, animations whose first
// frame is the plain picture, and the faults of a file that cannot be written or a picture
// refused by its size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picturefile/PngReader.h"
#include "picturefile/PngWriter.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/TempDir.h"

namespace {

struct PictureCase {
  const char* Name;
  int Width, Height, Colours;  // Colours: distinct values the dots take
  int Depth;                   // the bit depth the writer must choose (8 for RGB too)
  bool Rgb;
};

// Dots that take colours distinct values in a pattern with runs, repeated rows and changes
// within a byte, so that packing, filtering and the row repeats are all exercised.
std::vector<uint32_t> Pattern(const PictureCase& c) {
  std::vector<uint32_t> dots(static_cast<size_t>(c.Width) * c.Height);
  for (int y = 0; y < c.Height; ++y) {
    for (int x = 0; x < c.Width; ++x) {
      const int row = y % 5 == 3 ? y - 1 : y;  // some rows the same as the one above
      const int n = (x / 3 + row * 7 + x * row) % c.Colours;
      dots[static_cast<size_t>(y) * c.Width + x] =
          static_cast<uint32_t>((n & 0xFF) << 16 | (n >> 8) << 8 | ((n * 37) & 0xFF));
    }
  }
  return dots;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  const std::string text = ReadFileBytes(path);
  return {text.begin(), text.end()};
}

void PrintTo(const PictureCase& c, std::ostream* out) {
  *out << c.Name;
}

class PngRoundTrip : public testing::TestWithParam<PictureCase> {};

// Each way the writer compresses: held and compressed whole, held and the smallest of several
// filterings kept, and streamed through zlib as the rows arrive (a frame over the hold limit),
// at its usual level and at its highest.
struct CompressionCase {
  const char* Name;
  PngCompression Compression;
};
const CompressionCase kCompressions[] = {
    {"held", PngCompression{}},
    {"smallest", PngCompression{true, size_t{64} << 20}},
    {"streamed", PngCompression{false, 0}},
    {"smallest-streamed", PngCompression{true, 0}},
};

TEST_P(PngRoundTrip, ReadsBackTheSameDots) {
  const PictureCase& c = GetParam();
  TempDir dir;
  const std::vector<uint32_t> dots = Pattern(c);
  for (const CompressionCase& how : kCompressions) {
    SCOPED_TRACE(how.Name);
    const std::string path = dir / (std::string(how.Name) + ".png");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::string error;
    const bool written =
        WritePngFrames(f, c.Width, c.Height, {dots.data()}, 1, 1, error, how.Compression);
    std::fclose(f);
    ASSERT_TRUE(written) << error;
    const std::vector<uint8_t> bytes = FileBytes(path);
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes[24], c.Depth) << "bit depth";
    EXPECT_EQ(bytes[25], c.Rgb ? 2 : 3) << "colour type";
    PngPicture back;
    ASSERT_TRUE(ReadPngFile(path, back));
    ASSERT_EQ(back.Width, c.Width);
    ASSERT_EQ(back.Height, c.Height);
    for (size_t i = 0; i < dots.size(); ++i) ASSERT_EQ(back.Pixels[i], dots[i]) << "dot " << i;
  }
  // The smallest is no larger than the usual.
  EXPECT_LE(ReadFileBytes(dir / "smallest.png").size(), ReadFileBytes(dir / "held.png").size());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngRoundTrip,
    testing::Values(PictureCase{"TwoColoursOddWidth", 37, 9, 2, 1, false},
                    PictureCase{"FourColours", 13, 6, 4, 2, false},
                    PictureCase{"SixteenColoursNineDotCells", 81, 32, 16, 4, false},
                    PictureCase{"ManyColours", 50, 20, 256, 8, false},
                    PictureCase{"MoreThan256ColoursAsRgb", 300, 4, 1000, 8, true},
                    PictureCase{"OneDot", 1, 1, 1, 1, false}),
    [](const testing::TestParamInfo<PictureCase>& param) { return std::string(param.param.Name); });

TEST(PngFileTest, AnAnimationShowsItsFirstFrameToPlainReaders) {
  TempDir dir;
  const std::string path = dir / "a.png";
  const PictureCase c{"", 20, 10, 3, 2, false};
  const std::vector<uint32_t> first = Pattern(c);
  std::vector<uint32_t> second(first.size(), first[0]);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::string error;
  const bool written =
      WritePngFrames(f, c.Width, c.Height, {first.data(), second.data()}, 1, 2, error);
  std::fclose(f);
  ASSERT_TRUE(written) << error;
  const std::string bytes = ReadFileBytes(path);
  EXPECT_NE(bytes.find("acTL"), std::string::npos);
  EXPECT_NE(bytes.find("fdAT"), std::string::npos);
  PngPicture back;
  ASSERT_TRUE(ReadPngFile(path, back));
  EXPECT_EQ(back.Pixels, first);
}

TEST(PngFileTest, AFileThatCannotBeWrittenSaysWhy) {
  TempDir dir;
  const std::string path = dir / "missing/p.png";
  const uint32_t dot = 0;
  std::string error;
  EXPECT_FALSE(WritePngFile(path.c_str(), 1, 1, &dot, &error));
  EXPECT_EQ(error, "cannot write " + path + ": No such file or directory");
  EXPECT_FALSE(WritePngFile("/dev/full", 1, 1, &dot, &error));
  EXPECT_EQ(error, "cannot write /dev/full: No space left on device");
}

TEST(PngFileTest, TheSizeIsCheckedBeforeTheDots) {
  TempDir dir;
  const std::string path = dir / "p.png";
  const std::vector<uint32_t> dots(40 * 30, 0xFFFFFF);
  ASSERT_TRUE(WritePngFile(path.c_str(), 40, 30, dots.data()));
  const std::vector<uint8_t> bytes = FileBytes(path);
  PngRgb picture;
  std::string reason;
  uint32_t seenWidth = 0, seenHeight = 0;
  auto refuse = [&](uint32_t width, uint32_t height, std::string& why) {
    seenWidth = width, seenHeight = height;
    why = "too big";
    return false;
  };
  EXPECT_FALSE(DecodePngRgb(bytes.data(), bytes.size(), picture, reason, refuse));
  EXPECT_EQ(reason, "too big");
  EXPECT_EQ(seenWidth, 40u);
  EXPECT_EQ(seenHeight, 30u);
  EXPECT_TRUE(picture.Rgb.empty());
  // Cut short inside the picture's data: refused when the dots are read.
  EXPECT_FALSE(DecodePngRgb(bytes.data(), bytes.size() - 20, picture, reason));
  EXPECT_EQ(reason.rfind("PNG unreadable: ", 0), 0u) << reason;
  EXPECT_FALSE(DecodePngRgb(bytes.data(), 4, picture, reason));
  EXPECT_EQ(reason.rfind("not a readable PNG: ", 0), 0u) << reason;
}

}  // namespace
