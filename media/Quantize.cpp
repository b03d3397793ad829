// Median cut: the picture's colours (each with its pixel count) in boxes, the box whose colours
// spread furthest (weighted by its pixels) split at the weighted median of its longest side,
// until there are enough boxes; each box's entry is its pixels' mean.
#include "media/Quantize.h"

#include <algorithm>
#include <unordered_map>

namespace {

// One distinct colour, packed as 0xRRGGBB, and the number of pixels that have it.
struct ColourCount {
  uint32_t Rgb;
  uint32_t Count;
};

// Channel 0 is red, 1 green, 2 blue: for 0x102030, c = 1 shifts by 8 and gives 0x20.
int Channel(uint32_t rgb, int c) {
  return static_cast<int>((rgb >> (16 - 8 * c)) & 255);
}

// A half-open range of the shared colour list. Boxes never overlap, so sorting inside one leaves
// the others intact.
struct Box {
  size_t Begin, End;  // in the colour list
  uint64_t Pixels = 0;
  int Longest = 0, Range = 0;
};

// Must run again whenever Begin or End changes, since the choice of box and the split rely on
// these figures. On equal ranges the earlier channel stays the longest.
void Measure(const std::vector<ColourCount>& colours, Box& box) {
  int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
  box.Pixels = 0;
  for (size_t i = box.Begin; i < box.End; ++i) {
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], Channel(colours[i].Rgb, c));
      high[c] = std::max(high[c], Channel(colours[i].Rgb, c));
    }
    box.Pixels += colours[i].Count;
  }
  box.Longest = 0;
  for (int c = 1; c < 3; ++c) {
    if (high[c] - low[c] > high[box.Longest] - low[box.Longest]) box.Longest = c;
  }
  box.Range = high[box.Longest] - low[box.Longest];
}

// The squared distance is enough, as results are only compared with each other and with 0.
long Distance(uint32_t a, const uint8_t* b) {
  long d = 0;
  for (int c = 0; c < 3; ++c) {
    const long e = Channel(a, c) - b[c];
    d += e * e;
  }
  return d;
}

}  // namespace

// maxColours has to lie between 1 and 256, because palette numbers are stored in single bytes.
IndexedPicture QuantizePicture(const RgbPicture& picture, int maxColours) {
  IndexedPicture out;
  out.Width = picture.Width;
  out.Height = picture.Height;
  const size_t pixels = static_cast<size_t>(picture.Width) * picture.Height;
  out.Pixels.resize(pixels);
  std::vector<uint32_t> rgb(pixels);
  std::unordered_map<uint32_t, uint32_t> counts;
  std::vector<uint32_t> order;  // the colours as they first appear
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = &picture.Rgb[i * 3];
    rgb[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    // The map starts a new colour at 0, so the old count is 0 only at its first pixel. Walking
    // order instead of the map keeps the palette independent of hash order.
    if (counts[rgb[i]]++ == 0) order.push_back(rgb[i]);
  }
  std::unordered_map<uint32_t, uint8_t> index;
  if (order.size() <= static_cast<size_t>(maxColours)) {
    out.Exact = true;
    for (uint32_t colour : order) {
      index[colour] = static_cast<uint8_t>(out.Palette.size() / 3);
      for (int c = 0; c < 3; ++c) out.Palette.push_back(static_cast<uint8_t>(Channel(colour, c)));
    }
  } else {
    std::vector<ColourCount> colours;
    colours.reserve(order.size());
    for (uint32_t colour : order) colours.push_back({colour, counts[colour]});
    std::vector<Box> boxes{{0, colours.size()}};
    Measure(colours, boxes[0]);
    while (boxes.size() < static_cast<size_t>(maxColours)) {
      // The box to split: the widest spread, weighted by how many pixels it holds.
      size_t pick = boxes.size();
      double best = 0;
      for (size_t b = 0; b < boxes.size(); ++b) {
        // A box with a single colour cannot be divided.
        if (boxes[b].End - boxes[b].Begin < 2 || boxes[b].Range == 0) continue;
        // The range counts squared: range 20 over 30 pixels scores 12000 and beats range 10 over
        // 100 pixels, which scores 10000.
        const double score = static_cast<double>(boxes[b].Range) * boxes[b].Range *
                             static_cast<double>(boxes[b].Pixels);
        if (score > best) best = score, pick = b;
      }
      if (pick == boxes.size()) break;
      // This reference is good only until boxes grows, so the lower half is finished before upper
      // is pushed.
      Box& box = boxes[pick];
      const int c = box.Longest;
      std::sort(colours.begin() + static_cast<long>(box.Begin),
                colours.begin() + static_cast<long>(box.End),
                [c](const ColourCount& a, const ColourCount& b) {
                  return Channel(a.Rgb, c) < Channel(b.Rgb, c);
                });
      uint64_t half = box.Pixels / 2, seen = 0;
      size_t split = box.Begin + 1;
      // Stopping before the last colour leaves at least one for the upper half. With counts 1, 1,
      // 6 half is 4, seen only reaches 2, and the split falls before the third colour; with 5, 1,
      // 1, 1 it falls after the first.
      for (size_t i = box.Begin; i < box.End - 1; ++i) {
        seen += colours[i].Count;
        split = i + 1;
        if (seen >= half) break;
      }
      Box upper{split, box.End};
      box.End = split;
      Measure(colours, box);
      Measure(colours, upper);
      boxes.push_back(upper);
    }
    for (const Box& box : boxes) {
      uint64_t sum[3] = {0, 0, 0};
      for (size_t i = box.Begin; i < box.End; ++i) {
        for (int c = 0; c < 3; ++c)
          sum[c] += uint64_t(Channel(colours[i].Rgb, c)) * colours[i].Count;
      }
      for (int c = 0; c < 3; ++c) {
        // Adding half the divisor rounds to nearest: a sum of 7 over 2 pixels gives 4. No box is
        // empty, so Pixels is not 0.
        out.Palette.push_back(static_cast<uint8_t>((sum[c] + box.Pixels / 2) / box.Pixels));
      }
    }
    const size_t entries = out.Palette.size() / 3;
    // Every entry is tried, not just the colour's own box, because another box's mean can lie
    // nearer. Ties keep the earlier entry, and an exact match ends the search.
    for (uint32_t colour : order) {
      size_t best = 0;
      long bestDistance = Distance(colour, &out.Palette[0]);
      for (size_t e = 1; e < entries && bestDistance > 0; ++e) {
        const long d = Distance(colour, &out.Palette[e * 3]);
        if (d < bestDistance) bestDistance = d, best = e;
      }
      index[colour] = static_cast<uint8_t>(best);
    }
  }
  for (size_t i = 0; i < pixels; ++i) out.Pixels[i] = index[rgb[i]];
  return out;
}
