// A weighted median cut refined by k-means, over the colours of a piece's cells.
#include "art/ColourReduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>

#include "art/ArtPalette.h"

namespace {

// Distance and the choice of a box's widest channel both read these weights, so a change here
// moves both where boxes are cut and which centre counts as nearest.
constexpr int kChannelWeight[3] = {3, 4, 2};  // red, green, blue, as the eye weighs them

// One colour in use: channels 0 to 63, and the number of cells that weigh it in every mean, median
// and loss.
struct Point {
  std::array<int, 3> Rgb;
  uint64_t Weight;
};

// Undoes PackDacColour; the shift binds before the mask, so 0x3F000 gives 63, 0, 0.
std::array<int, 3> Unpack(uint32_t c) {
  return {static_cast<int>(c >> 12 & 63), static_cast<int>(c >> 6 & 63), static_cast<int>(c & 63)};
}

// Squared and weighted, at most 9 * 63 * 63 = 35721. As no weight is zero, the result is 0 exactly
// when the colours are equal, which the exactness tests below rely on.
int64_t Distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  int64_t d = 0;
  for (int i = 0; i < 3; ++i) d += int64_t{kChannelWeight[i]} * (a[i] - b[i]) * (a[i] - b[i]);
  return d;
}

// The weighted mean of points, rounded to the DAC's steps.
std::array<int, 3> Mean(const std::vector<Point>& points, const std::vector<int>& members) {
  double sum[3] = {}, total = 0;
  for (int m : members) {
    for (int i = 0; i < 3; ++i) sum[i] += static_cast<double>(points[m].Weight) * points[m].Rgb[i];
    total += static_cast<double>(points[m].Weight);
  }
  std::array<int, 3> mean{};
  for (int i = 0; i < 3; ++i) {
    // Red 10 in three cells and 20 in one gives 50 / 4 = 12.5, rounded to 13. Without any weight
    // the mean is black rather than a division by zero.
    mean[i] = total > 0 ? std::clamp(static_cast<int>(std::lround(sum[i] / total)), 0, 63) : 0;
  }
  return mean;
}

double Loss(const std::vector<Point>& points, const std::vector<int>& members,
            const std::array<int, 3>& centre) {
  double loss = 0;
  for (int m : members)
    loss += static_cast<double>(points[m].Weight) * Distance(points[m].Rgb, centre);
  return loss;
}

// Splits the box of widest loss at its weighted median along its widest channel until count
// boxes, or until no box holds two colours; the boxes' means.
std::vector<std::array<int, 3>> MedianCut(const std::vector<Point>& points, int count) {
  std::vector<std::vector<int>> boxes(1);
  for (size_t i = 0; i < points.size(); ++i) boxes[0].push_back(static_cast<int>(i));
  // Without this the single empty box would come back as a black centre that no colour asked for.
  if (points.empty() || count <= 0) return {};
  while (static_cast<int>(boxes.size()) < count) {
    int widest = -1;
    double widestLoss = -1;
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].size() < 2) continue;
      // Every colour counts a little, so that a rare colour is still split off once the
      // common ones are alone.
      const double loss = Loss(points, boxes[b], Mean(points, boxes[b])) + 1e-9 * boxes[b].size();
      if (loss > widestLoss) widestLoss = loss, widest = static_cast<int>(b);
    }
    // Every box is down to one colour, so each mean is that colour itself; this is how a piece
    // with few enough colours keeps them exactly.
    if (widest < 0) break;
    std::vector<int>& box = boxes[widest];
    int channel = 0, spread = -1;
    for (int c = 0; c < 3; ++c) {
      int low = 63, high = 0;
      for (int m : box)
        low = std::min(low, points[m].Rgb[c]), high = std::max(high, points[m].Rgb[c]);
      // The range is weighted too: a green range of 10 counts 40 and beats a red range of 13,
      // which counts 39. Starting at -1 makes red win even with no range at all.
      if ((high - low) * kChannelWeight[c] > spread)
        spread = (high - low) * kChannelWeight[c], channel = c;
    }
    // Equal values fall back to the index, so the order, and with it the palette, does not depend
    // on how std::sort treats ties.
    std::sort(box.begin(), box.end(), [&](int a, int b) {
      return points[a].Rgb[channel] != points[b].Rgb[channel]
                 ? points[a].Rgb[channel] < points[b].Rgb[channel]
                 : a < b;
    });
    uint64_t total = 0, below = 0;
    for (int m : box) total += points[m].Weight;
    size_t cut = 1;
    // Stops before the last member, so both halves keep at least one colour. Weights 5, 1, 1, 1
    // cut after the first (10 >= 8); weights 1, 1, 1, 5 never reach half and cut after the third.
    for (size_t i = 0; i + 1 < box.size(); ++i) {
      below += points[box[i]].Weight;
      cut = i + 1;
      if (below * 2 >= total) break;
    }
    std::vector<int> upper(box.begin() + static_cast<ptrdiff_t>(cut), box.end());
    box.resize(cut);
    // box refers into boxes and may dangle once this grows the vector, so it is shortened first
    // and not used afterwards.
    boxes.push_back(std::move(upper));
  }
  std::vector<std::array<int, 3>> centres;
  for (const auto& box : boxes) centres.push_back(Mean(points, box));
  return centres;
}

// The nearest centre of each point.
std::vector<int> Assign(const std::vector<Point>& points,
                        const std::vector<std::array<int, 3>>& centres) {
  std::vector<int> nearest(points.size(), 0);
  for (size_t p = 0; p < points.size(); ++p) {
    int64_t best = -1;
    for (size_t c = 0; c < centres.size(); ++c) {
      const int64_t d = Distance(points[p].Rgb, centres[c]);
      // Strictly less, so of equally near centres the lowest index wins.
      if (best < 0 || d < best) best = d, nearest[p] = static_cast<int>(c);
    }
  }
  return nearest;
}

// Needs at least one centre when there are points, as Assign leaves index 0 where it found none.
double TotalLoss(const std::vector<Point>& points, const std::vector<std::array<int, 3>>& centres) {
  const std::vector<int> nearest = Assign(points, centres);
  double loss = 0;
  for (size_t p = 0; p < points.size(); ++p) {
    loss += static_cast<double>(points[p].Weight) * Distance(points[p].Rgb, centres[nearest[p]]);
  }
  return loss;
}

// Centres for points: the fixed ones as they are, and up to free more, chosen by the median cut
// of the points the fixed ones do not hold exactly and moved by k-means while the loss falls.
std::vector<std::array<int, 3>> Choose(const std::vector<Point>& points,
                                       const std::vector<std::array<int, 3>>& fixed, int free) {
  // Colours a fixed centre already holds cost nothing, so no box is spent on them.
  std::vector<Point> open;
  for (const Point& p : points) {
    if (std::find(fixed.begin(), fixed.end(), p.Rgb) == fixed.end()) open.push_back(p);
  }
  std::vector<std::array<int, 3>> centres = fixed;
  for (const auto& c : MedianCut(open, free)) {
    // A rounded mean can land on a centre already present; dropping it means fewer than free
    // centres may be added.
    if (std::find(centres.begin(), centres.end(), c) == centres.end()) centres.push_back(c);
  }
  double loss = TotalLoss(points, centres);
  for (int round = 0; round < 32 && loss > 0; ++round) {
    const std::vector<int> nearest = Assign(points, centres);
    std::vector<std::array<int, 3>> moved = centres;
    // The fixed centres stand at the front and are skipped, so they attract points but never move.
    // A centre without members stays where it was.
    for (size_t c = fixed.size(); c < centres.size(); ++c) {
      std::vector<int> members;
      for (size_t p = 0; p < points.size(); ++p) {
        if (nearest[p] == static_cast<int>(c)) members.push_back(static_cast<int>(p));
      }
      if (!members.empty()) moved[c] = Mean(points, members);
    }
    const double movedLoss = TotalLoss(points, moved);
    // Means are rounded to whole steps, so a round can fail to improve; the centres from before it
    // are then kept.
    if (movedLoss >= loss) break;
    centres = std::move(moved), loss = movedLoss;
  }
  return centres;
}

}  // namespace

// Reads count * 3 bytes of entries48; a count of 0 gives entry 0.
int NearestEntry(const uint8_t* entries48, uint32_t colour, int count) {
  const std::array<int, 3> rgb = Unpack(colour);
  int best = 0;
  int64_t bestDistance = -1;
  for (int i = 0; i < count; ++i) {
    const int64_t d = Distance(rgb, {entries48[i * 3], entries48[i * 3 + 1], entries48[i * 3 + 2]});
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

ReducedPalette ReduceColours(const std::vector<ColourUse>& uses, bool backgroundsInEight) {
  // Each colour should appear once in uses: a repeated one would be counted twice in Distinct, and
  // a repeated black would reserve two entries.
  std::vector<Point> all, backgrounds;
  for (const ColourUse& u : uses) {
    if (u.Foreground + u.Background > 0)
      all.push_back({Unpack(u.Colour), u.Foreground + u.Background});
    if (u.Background > 0) backgrounds.push_back({Unpack(u.Colour), u.Background});
  }
  // Black, where used, is entry 0 exactly: the canvas's untouched cells show entry 0.
  std::vector<std::array<int, 3>> fixed;
  for (const Point& p : all) {
    if (p.Rgb == std::array<int, 3>{0, 0, 0}) fixed.push_back(p.Rgb);
  }
  const int reserved = static_cast<int>(fixed.size());
  std::vector<std::array<int, 3>> centres;
  size_t backgroundCentres = 0;
  if (backgroundsInEight) {
    // The backgrounds' entries first, among 8; the foregrounds may use those and 8 more.
    centres = Choose(backgrounds, fixed, 8 - reserved);
    backgroundCentres = centres.size();
    std::vector<Point> foregrounds;
    for (const ColourUse& u : uses) {
      if (u.Foreground > 0) foregrounds.push_back({Unpack(u.Colour), u.Foreground});
    }
    // The background centres go in as fixed, so fitting the foregrounds cannot shift them. With 5
    // of them, 11 entries remain for foregrounds.
    centres = Choose(foregrounds, centres, 16 - static_cast<int>(centres.size()));
  } else {
    centres = Choose(all, fixed, 16 - reserved);
    backgroundCentres = centres.size();
  }
  // Black first; then the entries backgrounds use, most used first, then the others.
  std::vector<uint64_t> backgroundUse(centres.size(), 0);
  // Only the background centres are candidates here, as a nearer foreground centre could end up
  // past entry 7. The centres after them keep a use of 0 and sort behind.
  const std::vector<int> nearest =
      Assign(backgrounds,
             std::vector<std::array<int, 3>>(
                 centres.begin(), centres.begin() + static_cast<ptrdiff_t>(backgroundCentres)));
  for (size_t p = 0; p < backgrounds.size(); ++p)
    backgroundUse[nearest[p]] += backgrounds[p].Weight;
  std::vector<int> order(centres.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorting starts after the reserved black, which stays first however little it is used. Black
  // used 2 times and others used 0 and 7 times come out as 2, 7, 0, giving two background entries.
  std::stable_sort(order.begin() + reserved, order.end(),
                   [&](int a, int b) { return backgroundUse[a] > backgroundUse[b]; });
  ReducedPalette palette;
  for (size_t i = 0; i < order.size() && i < 16; ++i) {
    for (int c = 0; c < 3; ++c)
      palette.Entries[i * 3 + c] = static_cast<uint8_t>(centres[order[i]][c]);
    if (backgroundUse[order[i]] > 0) palette.BackgroundEntries = static_cast<int>(i) + 1;
  }
  // Backgrounds are tested again on their own centres, since a colour held only by a foreground
  // centre is not exact as a background.
  palette.Exact =
      TotalLoss(all, centres) == 0 &&
      TotalLoss(backgrounds, std::vector<std::array<int, 3>>(
                                 centres.begin(),
                                 centres.begin() + static_cast<ptrdiff_t>(backgroundCentres))) == 0;
  palette.Distinct = static_cast<int>(all.size());
  return palette;
}

ReducedPalette PaletteForColours(const std::vector<ColourUse>& uses, bool backgroundsInEight) {
  ReducedPalette vga;
  std::memcpy(vga.Entries, kVgaTextPalette, sizeof vga.Entries);
  vga.Vga = vga.Exact = true;
  for (const ColourUse& u : uses) {
    if (u.Foreground + u.Background == 0) continue;
    ++vga.Distinct;
    const std::array<int, 3> rgb = Unpack(u.Colour);
    int entry = 0;
    // Ends at 16 when the colour is not among the VGA's own.
    while (entry < 16 && Distance(rgb, {kVgaTextPalette[entry * 3], kVgaTextPalette[entry * 3 + 1],
                                        kVgaTextPalette[entry * 3 + 2]}) != 0) {
      ++entry;
    }
    // One colour that does not fit discards the VGA palette and everything counted so far. With
    // backgroundsInEight, a background at entry 9 is enough, although the colour itself is a VGA
    // one.
    if (entry == 16 || (backgroundsInEight && u.Background > 0 && entry >= 8)) {
      return ReduceColours(uses, backgroundsInEight);
    }
    // Highest entry plus one, as the VGA order is kept: backgrounds at entries 1 and 4 give 5.
    if (u.Background > 0) vga.BackgroundEntries = std::max(vga.BackgroundEntries, entry + 1);
  }
  return vga;
}
