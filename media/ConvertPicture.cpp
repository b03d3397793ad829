// A picture file into the opening picture: decoded, fitted on the 320x200 screen, reduced to
// 256 colours with the bars kept pure black, written as a version-5 PCX with its palette.
#include <algorithm>

#include "media/Picture.h"
#include "media/PictureFit.h"
#include "media/Quantize.h"
#include "picturefile/PcxEncoder.h"

// Chains decoding, fitting, scaling, colour reduction and encoding, each step working on the
// result of the one before. pcx is emptied first and filled only at the end, so a refused picture
// leaves it empty, with the reason coming from DecodePicture.
bool ConvertPicture(const uint8_t* data, size_t size, std::vector<uint8_t>& pcx,
                    std::string& reason) {
  pcx.clear();
  RgbPicture picture;
  if (!DecodePicture(data, size, picture, reason)) return false;
  int width, height;
  FitOnScreen(picture, width, height);
  const RgbPicture scaled = ScalePicture(picture, width, height);
  const bool bars = width < kOpeningWidth || height < kOpeningHeight;
  // With bars one entry is held back, so that a black appended below still fits in 256.
  IndexedPicture colours = QuantizePicture(scaled, bars ? 255 : 256);
  int black = -1;
  if (bars) {
    // Only an exact palette lends its own black to the bars; a reduced one gets a separate entry.
    for (size_t e = 0; e * 3 < colours.Palette.size() && colours.Exact; ++e) {
      if (colours.Palette[e * 3] == 0 && colours.Palette[e * 3 + 1] == 0 &&
          colours.Palette[e * 3 + 2] == 0) {
        black = static_cast<int>(e);
        break;
      }
    }
    if (black < 0) {
      black = static_cast<int>(colours.Palette.size() / 3);
      colours.Palette.insert(colours.Palette.end(), {0, 0, 0});
    }
  }

  PcxPicture out = BlankPcx(kOpeningWidth, kOpeningHeight, 8, 1);
  out.HScreenSize = kOpeningWidth;
  out.VScreenSize = kOpeningHeight;
  std::fill(out.Pixels.begin(), out.Pixels.end(), static_cast<uint8_t>(std::max(black, 0)));
  // A square 100x100 picture fits as 240x200, so left is 40; an odd remainder puts the extra line
  // at the right or bottom.
  const int left = (kOpeningWidth - width) / 2, top = (kOpeningHeight - height) / 2;
  for (int y = 0; y < height; ++y) {
    std::copy_n(&colours.Pixels[static_cast<size_t>(y) * width], width, &out.At(left, top + y));
  }
  std::copy(colours.Palette.begin(), colours.Palette.end(), out.TrailerColours);
  const std::string bytes = EncodePcx(out);
  pcx.assign(bytes.begin(), bytes.end());
  return true;
}
