// Scaling a picture into the 320x200 screen, its shape kept.
#include "media/PictureFit.h"

#include <algorithm>
#include <cmath>

namespace {

// One axis: for each output position, the input positions it covers and how much of each.
struct Span {
  int First = 0;
  std::vector<float> Weights;
};

std::vector<Span> Spans(int from, int to) {
  std::vector<Span> spans(static_cast<size_t>(to));
  for (int i = 0; i < to; ++i) {
    Span& s = spans[static_cast<size_t>(i)];
    if (to >= from) {  // growing: the nearest input pixel
      s.First = std::min(from - 1, static_cast<int>((static_cast<long long>(i) * from) / to));
      s.Weights = {1.0f};
      continue;
    }
    const double start = static_cast<double>(i) * from / to;
    const double end = static_cast<double>(i + 1) * from / to;
    s.First = static_cast<int>(std::floor(start));
    const int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
    for (int j = s.First; j <= last; ++j) {
      const double covered = std::min<double>(end, j + 1) - std::max<double>(start, j);
      s.Weights.push_back(static_cast<float>(covered / (end - start)));
    }
  }
  return spans;
}

}  // namespace

void FitOnScreen(const RgbPicture& picture, int& width, int& height) {
  // The picture's shape as shown, num / den: tall pixels make it 1.2 times flatter.
  const long long num = static_cast<long long>(picture.Width) * (picture.TallPixels ? 5 : 1);
  const long long den = static_cast<long long>(picture.Height) * (picture.TallPixels ? 6 : 1);
  // On screen, w x h pixels show as w / (1.2 h).
  if (3 * num >= 4 * den) {  // as wide as 4:3 or wider: full width
    width = kOpeningWidth;
    height = static_cast<int>((1600 * den + 3 * num) / (6 * num));
  } else {
    height = kOpeningHeight;
    width = static_cast<int>((240 * num + den / 2) / den);
  }
  width = std::clamp(width, 1, kOpeningWidth);
  height = std::clamp(height, 1, kOpeningHeight);
}

RgbPicture ScalePicture(const RgbPicture& picture, int width, int height) {
  const std::vector<Span> across = Spans(picture.Width, width);
  const std::vector<Span> down = Spans(picture.Height, height);
  // Rows first (width x source height), then columns.
  std::vector<float> rows(static_cast<size_t>(width) * picture.Height * 3);
  for (int y = 0; y < picture.Height; ++y) {
    const uint8_t* in = &picture.Rgb[static_cast<size_t>(y) * picture.Width * 3];
    float* out = &rows[static_cast<size_t>(y) * width * 3];
    for (int x = 0; x < width; ++x) {
      const Span& s = across[static_cast<size_t>(x)];
      float sum[3] = {0, 0, 0};
      for (size_t k = 0; k < s.Weights.size(); ++k) {
        const uint8_t* p = in + (static_cast<size_t>(s.First) + k) * 3;
        for (int c = 0; c < 3; ++c) sum[c] += s.Weights[k] * p[c];
      }
      for (int c = 0; c < 3; ++c) out[x * 3 + c] = sum[c];
    }
  }
  RgbPicture scaled;
  scaled.Width = width;
  scaled.Height = height;
  scaled.Rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const Span& s = down[static_cast<size_t>(y)];
    for (int x = 0; x < width; ++x) {
      float sum[3] = {0, 0, 0};
      for (size_t k = 0; k < s.Weights.size(); ++k) {
        const float* p = &rows[((static_cast<size_t>(s.First) + k) * width + x) * 3];
        for (int c = 0; c < 3; ++c) sum[c] += s.Weights[k] * p[c];
      }
      for (int c = 0; c < 3; ++c) {
        scaled.Rgb[(static_cast<size_t>(y) * width + x) * 3 + c] =
            static_cast<uint8_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
      }
    }
  }
  return scaled;
}
