// The opening picture made from a pack's picture: GIF, PNG, JPEG and PCX decoded, fitted on the
// 320x200 screen with the shape kept, reduced to 256 colours (exact when the picture has no
// more), written as a version-5 PCX; and broken or huge pictures refused with a reason.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "gfx/PcxDecoder.h"
#include "media/Picture.h"
#include "media/PictureFit.h"
#include "media/Quantize.h"
#include "picturefile/PcxEncoder.h"
#include "tests/support/Corpus.h"
#include "tests/support/Prerequisites.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector rather than an error, because the iterator of
// a failed stream already equals the end.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

using Painter = std::function<void(int x, int y, uint8_t* rgb)>;

// Rows run top to bottom with three bytes per pixel and no padding, so pixel (x, y) starts at (y *
// width + x) * 3. The painter gets a pointer to its own pixel's bytes, zeroed beforehand by
// resize, and must write no more than three.
RgbPicture Paint(int width, int height, const Painter& paint) {
  RgbPicture p;
  p.Width = width;
  p.Height = height;
  p.Rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) paint(x, y, &p.Rgb[(static_cast<size_t>(y) * width + x) * 3]);
  }
  return p;
}

std::vector<uint8_t> EncodePng(const RgbPicture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(p.Width);
  image.height = static_cast<png_uint_32>(p.Height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With no buffer the call only reports the size needed; the second call does the writing. A row
  // stride of 0 tells libpng the rows are packed tightly, which is how Paint lays them out.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, p.Rgb.data(), 0, nullptr));
  std::vector<uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, p.Rgb.data(), 0, nullptr));
  out.resize(size);
  return out;
}

std::vector<uint8_t> EncodeJpeg(const RgbPicture& p, int quality) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The error manager has to be in place before jpeg_create_compress, which reports its own
  // failures through it. The standard one ends the process on a fatal error, so there is no return
  // value to check.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  // A null buffer with size 0 makes jpeg_mem_dest allocate the output itself. The caller then owns
  // it, hence the free after the copy.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(p.Width);
  info.image_height = static_cast<JDIMENSION>(p.Height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults are derived from in_color_space, so the input format must be set first. They also
  // reset the quantization tables, so the quality has to be set after them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline itself; that is what ends this loop.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row =
        const_cast<uint8_t*>(&p.Rgb[static_cast<size_t>(info.next_scanline) * p.Width * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Finishing flushes the last bytes and stores the final buffer address and size, so the copy
  // below must come after it. Destroying the compressor does not free the buffer.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// What the opening picture holds, read back from the PCX bytes: the header's fields checked
// here, the pixels and palette decoded.
struct Opening {
  RgbPicture Picture;
  std::vector<uint8_t> Palette;  // the 768-byte trailer
};

// The checks are EXPECT because ASSERT cannot be used in a function that returns a value. A caller
// that needs the picture therefore has to assert its size before reading pixels.
Opening ReadOpening(const std::vector<uint8_t>& pcx) {
  Opening o;
  EXPECT_GE(pcx.size(), 128u + 769u);
  // The shortest file accepted is a 128-byte header plus 769 bytes at the end: the marker 12 and
  // 256 colours of three bytes. Anything shorter returns here, since the indexing below would run
  // outside the vector.
  if (pcx.size() < 128 + 769) return o;
  EXPECT_EQ(pcx[0], 10);
  EXPECT_EQ(pcx[1], 5) << "version 5: the picture's own colours";
  EXPECT_EQ(pcx[2], 1);
  EXPECT_EQ(pcx[3], 8);
  EXPECT_EQ(pcx[65], 1);
  // The header stores the last column and row, low byte first, not the width and height: 320
  // columns give 319, held as 63 and 1 (63 + 256).
  EXPECT_EQ(pcx[8] | pcx[9] << 8, 319);
  EXPECT_EQ(pcx[10] | pcx[11] << 8, 199);
  EXPECT_EQ(pcx[pcx.size() - 769], 12) << "the palette trailer";
  o.Palette.assign(pcx.end() - 768, pcx.end());
  std::string reason;
  EXPECT_TRUE(DecodePcxPicture(pcx.data(), pcx.size(), o.Picture, reason)) << reason;
  return o;
}

// The coordinates are not checked. The pointer leads into p.Rgb, so it lasts only as long as the
// picture does and until its pixels are resized.
const uint8_t* PixelAt(const RgbPicture& p, int x, int y) {
  return &p.Rgb[(static_cast<size_t>(y) * p.Width + x) * 3];
}

void ExpectPixel(const RgbPicture& p, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  const uint8_t* c = PixelAt(p, x, y);
  EXPECT_EQ(int(c[0]), r) << x << "," << y;
  EXPECT_EQ(int(c[1]), g) << x << "," << y;
  EXPECT_EQ(int(c[2]), b) << x << "," << y;
}

// For input that is expected to convert. A refusal is recorded as a failure with its reason, and
// ReadOpening then meets the missing bytes and returns an Opening without a palette.
Opening Convert(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> pcx;
  std::string reason;
  EXPECT_TRUE(ConvertPicture(bytes.data(), bytes.size(), pcx, reason)) << reason;
  return ReadOpening(pcx);
}

// Four flat quadrants: red, green, blue, white.
void Quadrants(int width, int height, int x, int y, uint8_t* rgb) {
  // The dividing column and row belong to the right and bottom halves: at 64x48 green starts at x
  // = 32 and blue at y = 24. The colour index is 2 for bottom plus 1 for right, so the bottom
  // right corner is 3, white.
  const bool right = x >= width / 2, bottom = y >= height / 2;
  const uint8_t colours[4][3] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {255, 255, 255}};
  std::memcpy(rgb, colours[(bottom ? 2 : 0) + (right ? 1 : 0)], 3);
}

}  // namespace

TEST(PictureFit, ShapesOnTheScreen) {
  struct Case {
    int Width, Height;
    bool Tall;
    // The expected sizes follow from screen pixels 1.2 times as tall as wide. 800x400 at 320 wide
    // would need 160 square rows, and 160 / 1.2 gives 133. 100x100 at 200 rows is as tall as 240
    // columns are wide, so it gets 240. When Tall is set the picture's pixels already have the
    // screen's shape and no 1.2 is applied.
    int FitWidth, FitHeight;
  } cases[] = {
      {640, 480, false, 320, 200},  // square pixels, 4:3: the whole screen
      {320, 200, true, 320, 200},   // made for the screen itself
      {640, 400, true, 320, 200},   // the same shape at twice the size
      {800, 400, false, 320, 133},  // 2:1: bars above and below
      {100, 100, false, 240, 200},  // square: bars at the sides
      {480, 640, false, 180, 200},  // portrait
      {16384, 1, false, 320, 1},    // a line stays at least a pixel high
  };
  for (const Case& c : cases) {
    // Only the dimensions and the pixel shape are filled in; the fit is worked out without any
    // pixel data.
    RgbPicture p;
    p.Width = c.Width;
    p.Height = c.Height;
    p.TallPixels = c.Tall;
    int w, h;
    FitOnScreen(p, w, h);
    EXPECT_EQ(w, c.FitWidth) << c.Width << "x" << c.Height;
    EXPECT_EQ(h, c.FitHeight) << c.Width << "x" << c.Height;
  }
}

TEST(PictureFit, ShrinkingAveragesAndGrowingKeepsPixels) {
  // A checkerboard halved becomes its mean; a 2x2 grown keeps hard edges.
  RgbPicture board =
      Paint(4, 4, [](int x, int y, uint8_t* c) { std::memset(c, (x + y) % 2 ? 255 : 0, 3); });
  RgbPicture half = ScalePicture(board, 2, 2);
  // Each 2x2 block holds two black and two white pixels: 510 / 4 = 127.5, which must round up to
  // 128. The 12 values are 2 x 2 pixels of three channels.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(int(half.Rgb[i]), 128);
  RgbPicture small = Paint(2, 2, [](int x, int, uint8_t* c) { std::memset(c, x ? 255 : 0, 3); });
  RgbPicture grown = ScalePicture(small, 10, 3);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(int(PixelAt(grown, x, 1)[0]), x < 5 ? 0 : 255) << x;
}

TEST(Quantize, AtMost256ColoursStayExact) {
  RgbPicture p = Paint(16, 16, [](int x, int y, uint8_t* c) {
    // 16 columns by 16 rows in steps of 16 give 256 different red and green pairs, exactly the
    // limit, and the highest value, 240, still fits a byte.
    c[0] = static_cast<uint8_t>(x * 16);
    c[1] = static_cast<uint8_t>(y * 16);
    c[2] = 7;
  });
  IndexedPicture q = QuantizePicture(p);
  ASSERT_TRUE(q.Exact);
  ASSERT_EQ(q.Palette.size(), 256u * 3);
  for (size_t i = 0; i < q.Pixels.size(); ++i) {
    for (int c = 0; c < 3; ++c) ASSERT_EQ(q.Palette[q.Pixels[i] * 3 + c], p.Rgb[i * 3 + c]) << i;
  }
}

TEST(Quantize, ManyColoursGetAMedianCutPaletteCloseToThePicture) {
  // 65536 colours of a smooth picture: 256 entries, each pixel within a few steps of its own.
  RgbPicture p = Paint(256, 256, [](int x, int y, uint8_t* c) {
    // Red and green alone make every pixel's colour different, so the exact path cannot apply.
    c[0] = static_cast<uint8_t>(x);
    c[1] = static_cast<uint8_t>(y);
    c[2] = static_cast<uint8_t>((x + y) / 2);
  });
  IndexedPicture q = QuantizePicture(p);
  EXPECT_FALSE(q.Exact);
  EXPECT_EQ(q.Palette.size(), 256u * 3);
  double error = 0;
  for (size_t i = 0; i < q.Pixels.size(); ++i) {
    for (int c = 0; c < 3; ++c)
      error += std::abs(q.Palette[q.Pixels[i] * 3 + c] - p.Rgb[i * 3 + c]);
  }
  // This is the mean difference per channel over the whole picture, so a single pixel may be
  // further off than 6 without failing the test.
  EXPECT_LT(error / (q.Pixels.size() * 3.0), 6.0);
}

TEST(ConvertPicture, PngOfSquarePixelsFillsTheScreenExactly) {
  // 64x48 is 4:3: grown to the whole screen, nearest pixels, four colours kept exact.
  const auto png =
      EncodePng(Paint(64, 48, [](int x, int y, uint8_t* c) { Quadrants(64, 48, x, y, c); }));
  Opening o = Convert(png);
  ASSERT_EQ(o.Picture.Width, 320);
  ASSERT_EQ(o.Picture.Height, 200);
  ExpectPixel(o.Picture, 0, 0, 200, 0, 0);
  // The four points sit at the edges of the quadrants. Columns grow five times, so source column
  // 32 begins at 160; rows grow by 200 / 48, so source row 24 begins at 100. Pixel (159, 99) is
  // thus the last red one, and a shift by one pixel or any blending at the edge would show.
  ExpectPixel(o.Picture, 159, 99, 200, 0, 0);
  ExpectPixel(o.Picture, 160, 0, 0, 200, 0);
  ExpectPixel(o.Picture, 0, 100, 0, 0, 200);
  ExpectPixel(o.Picture, 319, 199, 255, 255, 255);
  // The palette holds the four colours first, the rest unused.
  EXPECT_EQ(int(o.Palette[0]), 200);
  // Four colours of three bytes take the first 12 bytes.
  EXPECT_TRUE(
      std::all_of(o.Palette.begin() + 12, o.Palette.end(), [](uint8_t v) { return v == 0; }));
}

TEST(ConvertPicture, WidePictureGetsBlackBarsAboveAndBelow) {
  const auto png =
      EncodePng(Paint(200, 50, [](int, int, uint8_t* c) { c[0] = 10, c[1] = 90, c[2] = 250; }));
  Opening o = Convert(png);
  ASSERT_EQ(o.Picture.Width, 320);
  // 4:1 on the screen: 320 x 67 (1.2 times taller pixels), centred.
  const int top = (200 - 67) / 2;
  // The picture takes rows 66 to 132, leaving 66 black rows above and 67 below. The checks
  // straddle both edges, so an error of one row in the height or the centring fails.
  ExpectPixel(o.Picture, 160, top - 1, 0, 0, 0);
  ExpectPixel(o.Picture, 160, top, 10, 90, 250);
  ExpectPixel(o.Picture, 0, top + 66, 10, 90, 250);
  ExpectPixel(o.Picture, 160, top + 67, 0, 0, 0);
}

TEST(ConvertPicture, JpegPhotoIsQuantizedNotDithered) {
  RgbPicture photo = Paint(400, 300, [](int x, int y, uint8_t* c) {
    c[0] = static_cast<uint8_t>(x * 255 / 399);
    c[1] = static_cast<uint8_t>(y * 255 / 299);
    // Blue stays between 28 and 228, so the conversion to a byte never wraps and the gradient has
    // no sudden jumps.
    c[2] = static_cast<uint8_t>(128 + 100 * std::sin(x / 30.0));
  });
  Opening o = Convert(EncodeJpeg(photo, 95));
  ASSERT_EQ(o.Picture.Width, 320);
  ASSERT_EQ(o.Picture.Height, 200);
  // 400x300 is 4:3: the whole screen. The middle pixel is near the photo's middle.
  const uint8_t* middle = PixelAt(o.Picture, 160, 100);
  // Screen pixel (160, 100) corresponds to about (200, 150) in the photo, where red and green are
  // both near 127. The margin of 20 leaves room for JPEG loss, averaging and the reduced palette.
  EXPECT_NEAR(middle[0], 128, 20);
  EXPECT_NEAR(middle[1], 128, 20);
  // No dithering: along a row where the photo's colour hardly changes, neighbours are the same
  // entry, never alternating between two.
  int changes = 0;
  for (int x = 1; x < 40; ++x) {
    changes += std::memcmp(PixelAt(o.Picture, x, 100), PixelAt(o.Picture, x - 1, 100), 3) != 0;
  }
  // There are 39 neighbouring pairs, so a pattern alternating at each pixel would count 39.
  EXPECT_LT(changes, 20);
}

TEST(ConvertPicture, CorpusPictures) {
  const std::string formats = CorpusFolder("formats");
  if (!fs::exists(formats + "/gr_CIJF.PCX")) SKIP_WITHOUT(CorpusMissing("formats"));
  // A 320x200 PCX of 256 colours: every pixel exactly as it was.
  const auto cijf = ReadBytes(formats + "/gr_CIJF.PCX");
  RgbPicture original;
  std::string reason;
  ASSERT_TRUE(DecodePcxPicture(cijf.data(), cijf.size(), original, reason)) << reason;
  ASSERT_EQ(original.Width, 320);
  Opening o = Convert(cijf);
  // Comparing the whole arrays proves that neither the fit nor the colour reduction altered
  // anything on the way through the PCX and back.
  EXPECT_EQ(o.Picture.Rgb, original.Rgb);
  // 640x480 GIFs, one with a SAUCE record behind it: the whole screen, each pixel the mean of
  // the 2 x 2.4 pixels it covers, within what 256 colours allow.
  for (const char* name : {"gr_LENS.GIF", "sx_CS-BADL1.GIF"}) {
    const auto gif = ReadBytes(formats + "/" + name);
    RgbPicture big;
    ASSERT_TRUE(DecodeGif(gif.data(), gif.size(), big, reason)) << name << ": " << reason;
    ASSERT_EQ(big.Width, 640);
    ASSERT_EQ(big.Height, 480);
    Opening g = Convert(gif);
    ASSERT_EQ(g.Picture.Width, 320) << name;
    ASSERT_EQ(g.Picture.Height, 200) << name;
    // The reference is scaled by the same function but keeps its full colours, so the error summed
    // below measures the colour reduction alone.
    RgbPicture expected = ScalePicture(big, 320, 200);
    double error = 0;
    for (size_t i = 0; i < expected.Rgb.size(); ++i)
      error += std::abs(expected.Rgb[i] - g.Picture.Rgb[i]);
    EXPECT_LT(error / expected.Rgb.size(), 6.0) << name;
  }
}

TEST(ConvertPicture, CorpusPcxFilesConvertOrSayWhy) {
  const std::string folder = CorpusFolder("pcx");
  if (!fs::exists(folder)) SKIP_WITHOUT(CorpusMissing("pcx"));
  int converted = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == "MANIFEST.tsv") continue;
    const auto bytes = ReadBytes(entry.path().string());
    std::vector<uint8_t> pcx;
    std::string reason;
    if (ConvertPicture(bytes.data(), bytes.size(), pcx, reason)) {
      ++converted;
      // The result is dropped; the call is made for the header, trailer and decoding checks inside
      // it.
      ReadOpening(pcx);
    } else {
      EXPECT_FALSE(reason.empty()) << name;
    }
  }
  // Refusals with a reason pass the loop, so without this minimum a converter that refused
  // everything would pass too.
  EXPECT_GE(converted, 15);
}

TEST(ConvertPicture, PcxDecodedAsTheViewerDecodesIt) {
  // The conversion's PCX decoder (any size, 24-bit too) against the viewer's own (screen
  // pictures): on every 256-colour picture both take, the same colours row for row.
  std::vector<std::string> files;
  for (const char* kind : {"pcx", "formats"}) {
    const std::string folder = CorpusFolder(kind);
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".pcx" || ext == ".PCX") files.push_back(entry.path().string());
    }
  }
  if (files.empty()) SKIP_WITHOUT(CorpusMissing("pcx"));
  int compared = 0;
  for (const std::string& file : files) {
    const auto bytes = ReadBytes(file);
    PcxImage viewer;
    // Pictures the viewer itself refuses offer nothing to compare with, so they are passed over
    // rather than counted as failures.
    if (DecodePcx(bytes.data(), bytes.size(), viewer) != PcxFault::None) continue;
    // The comparison looks each byte up in the trailer palette, which only makes sense for one
    // plane of 8-bit indices with such a palette present.
    if (viewer.Header.BitsPerPixel != 8 || viewer.Header.NPlanes != 1 ||
        !viewer.HasTrailerColours) {
      continue;
    }
    RgbPicture ours;
    std::string reason;
    // Here the viewer has already taken the picture, so a refusal by the conversion is a failure;
    // the loop still goes on to the remaining files.
    if (!DecodePcxPicture(bytes.data(), bytes.size(), ours, reason)) {
      ADD_FAILURE() << file << ": " << reason;
      continue;
    }
    // The two decoders may report different sizes, so only the area both cover is compared. The
    // check on rows below keeps an empty overlap from passing unnoticed.
    const int rows = std::min(viewer.Rows, ours.Height);
    const int width = std::min<int>(PcxPictureWidth(viewer.Header), ours.Width);
    ASSERT_GT(rows, 0) << file;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < width; ++x) {
        // Rows in Lines lie LineLength bytes apart, which need not equal the picture's width.
        const uint8_t index = viewer.Lines[static_cast<size_t>(y) * viewer.LineLength + x];
        ASSERT_EQ(0, std::memcmp(PixelAt(ours, x, y), viewer.TrailerColours + index * 3, 3))
            << file << " at " << x << "," << y;
      }
    }
    ++compared;
  }
  EXPECT_GE(compared, 3);
}

TEST(ConvertPicture, HugeAndBrokenPicturesAreRefusedWithAReason) {
  const RgbPicture small = Paint(8, 8, [](int x, int, uint8_t* c) { std::memset(c, x * 30, 3); });
  std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
  // 65535 x 65535 in each kind's header.
  auto png = EncodePng(small);
  {
    auto huge = png;
    // Width and height are four bytes each, high byte first: 00 00 ff ff is 65535.
    for (int i = 16; i < 24; ++i) huge[i] = (i % 4 < 2) ? 0 : 0xff;  // IHDR width, height
    // A chunk's checksum covers its type and data, here 4 + 13 bytes starting after the 8-byte
    // signature and the 4-byte length. It has to be renewed, or the file could be refused for a
    // bad checksum instead of its size. It is stored at 12 + 17 = 29, high byte first.
    const uint32_t crc = crc32(0, huge.data() + 12, 17);
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    cases.push_back({"PNG 65535x65535", huge});
  }
  auto jpeg = EncodeJpeg(small, 90);
  {
    auto huge = jpeg;
    // The bound keeps the writes up to i + 8 inside the file. After the two marker bytes come two
    // of length and one of precision, which puts the height at i + 5 and the width at i + 7.
    for (size_t i = 2; i + 9 < huge.size(); ++i) {
      if (huge[i] == 0xff && huge[i + 1] == 0xc0) {  // the frame header: height, width
        huge[i + 5] = huge[i + 6] = huge[i + 7] = huge[i + 8] = 0xff;
        break;
      }
    }
    cases.push_back({"JPEG 65535x65535", huge});
  }
  {
    // The size is claimed twice, here for the logical screen and again in the image block below,
    // so both agree on 65535.
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0xff, 0xff, 0xff, 0xff, 0x80, 0, 0};
    gif.resize(gif.size() + 6, 0);  // two colours
    const uint8_t image[] = {0x2c, 0, 0, 0, 0,    0xff, 0xff, 0xff,
                             0xff, 0, 2, 2, 0x4c, 0x01, 0,    0x3b};
    gif.insert(gif.end(), std::begin(image), std::end(image));
    cases.push_back({"GIF 65535x65535", gif});
  }
  {
    PcxPicture p = BlankPcx(8, 8, 8, 1);
    std::string bytes = EncodePcx(p);
    // These are the last column and row, both inclusive, and the next line sets the first ones to
    // 0. 65535 - 0 + 1 makes each side 65536, unlike the other formats.
    bytes[8] = bytes[9] = bytes[10] = bytes[11] = '\xff';
    bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0;
    cases.push_back({"PCX 65536x65536", std::vector<uint8_t>(bytes.begin(), bytes.end())});
    const std::string good = EncodePcx(p);
    // Only 12 bytes follow the 128-byte header, too few even for the palette trailer.
    cases.push_back({"PCX cut short", std::vector<uint8_t>(good.begin(), good.begin() + 140)});
  }
  // The closing IEND chunk takes 12 bytes, so this cut also removes 8 bytes of the chunk before
  // it.
  cases.push_back({"PNG cut short", std::vector<uint8_t>(png.begin(), png.end() - 20)});
  cases.push_back(
      {"JPEG cut short", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)});
  cases.push_back({"no picture", std::vector<uint8_t>(300, 'x')});
  // An empty vector's data() may be null, so this case also covers a null pointer with size 0.
  cases.push_back({"empty", {}});
  for (const auto& [what, bytes] : cases) {
    std::vector<uint8_t> pcx;
    std::string reason;
    EXPECT_FALSE(ConvertPicture(bytes.data(), bytes.size(), pcx, reason)) << what;
    EXPECT_FALSE(reason.empty()) << what;
    EXPECT_TRUE(pcx.empty()) << what;
    // The digits 655 occur in both 65535 and 65536. Finding them in the reason shows the picture
    // was refused for its size and not for some other fault in the altered file.
    if (what.find("655") != std::string::npos) {
      EXPECT_NE(reason.find("655"), std::string::npos) << what << ": " << reason;
    }
  }
}

TEST(ChoosePicture, FirstPictureThatConvertsOrTheOneNamed) {
  const auto red =
      EncodePng(Paint(4, 3, [](int, int, uint8_t* c) { c[0] = 255, c[1] = c[2] = 0; }));
  const auto green =
      EncodePng(Paint(4, 3, [](int, int, uint8_t* c) { c[1] = 255, c[0] = c[2] = 0; }));
  const std::vector<uint8_t> broken(500, 'G'), text = {'h', 'i'};
  // The entries are built from pointers into the vectors above, so those have to stay alive while
  // files is in use.
  const std::vector<PackFile> files = {{"README.TXT", text.data(), text.size()},
                                       {"art/BROKEN.GIF", broken.data(), broken.size()},
                                       {"art/Red.PNG", red.data(), red.size()},
                                       {"green.png", green.data(), green.size()}};
  std::vector<uint8_t> pcx;
  std::vector<std::string> refused;
  // With no name given, files are tried in order and the index of the first that converts is
  // returned. The text file is passed over without a mention in refused, while the broken GIF is
  // listed there.
  EXPECT_EQ(ChoosePicture(files, "", pcx, refused), 2);
  ASSERT_EQ(refused.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests for the prefix.
  EXPECT_EQ(refused[0].rfind("art/BROKEN.GIF: ", 0), 0u) << refused[0];
  // A 4x3 picture fills the whole screen, so the middle pixel shows its colour and not a bar.
  ExpectPixel(ReadOpening(pcx).Picture, 160, 100, 255, 0, 0);
  refused.clear();
  // The name matches whatever its case, and it wins over Red.PNG although that one comes earlier
  // and converts.
  EXPECT_EQ(ChoosePicture(files, "GREEN.PNG", pcx, refused), 3);
  ExpectPixel(ReadOpening(pcx).Picture, 160, 100, 0, 255, 0);
  // A named file that is no picture gives -1 with no fallback to the others. The green picture
  // left in pcx by the previous call must be cleared, and the refusal is listed under the name as
  // the pack spells it.
  EXPECT_EQ(ChoosePicture(files, "readme.txt", pcx, refused), -1);
  EXPECT_TRUE(pcx.empty());
  EXPECT_EQ(refused.back().rfind("README.TXT: ", 0), 0u);
}
