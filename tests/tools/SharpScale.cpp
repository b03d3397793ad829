// sharpscale: the window's sharp scaling of a picture, the reference the web page's scaling is
// held against (tests/web/browser-test.js).
//
//   sharpscale IN.png WIDTH HEIGHT OUT.png
//       Scales IN (a frame as the dumps write it) to WIDTH x HEIGHT through the window's
//       processor scaler (platform/pc/PictureScaler.h: whole multiples with sharp dots, then
//       smoothed onto the size) and writes OUT. Exit status 0, or 2 for bad arguments or files.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "picturefile/PngReader.h"
#include "picturefile/PngWriter.h"
#include "platform/pc/PictureScaler.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: sharpscale IN.png WIDTH HEIGHT OUT.png\n");
    return 2;
  }
  PngPicture in;
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  if (!ReadPngFile(argv[1], in) || width < 1 || height < 1 || width > 8192 || height > 8192) {
    std::fprintf(stderr, "sharpscale: cannot read %s or a bad size\n", argv[1]);
    return 2;
  }
  Frame frame;
  frame.Width = in.Width;
  frame.Height = in.Height;
  frame.Pixels = in.Pixels;
  std::vector<uint32_t> out(static_cast<size_t>(width) * height);
  PictureScaler scaler;
  scaler.Scale(frame, width, height, out.data(), width);
  std::string error;
  if (!WritePngFile(argv[4], width, height, out.data(), &error)) {
    std::fprintf(stderr, "sharpscale: %s\n", error.c_str());
    return 2;
  }
  return 0;
}
