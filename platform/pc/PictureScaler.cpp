// Sharp enlargement of the frame.
#include "platform/pc/PictureScaler.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Mixes two 0x00RRGGBB colours, weight 0 to 256 of the second.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
  if (weight == 0 || a == b) return a;
  uint32_t keep = 256 - weight;
  uint32_t redBlue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8;
  uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8;
  return (redBlue & 0xFF00FF) | (green & 0x00FF00);
}

// A row of dots through the palette; K: each looked-up dot stands for K equal dots side by side
// (a frame enlarged by exactly K across).
template <int K>
void LookUp(const uint16_t* dots, const uint32_t* palette, uint32_t* target, int width) {
#pragma GCC unroll 4
  for (int at = 0; at < width; at += K) {
    const uint32_t colour = palette[dots[at]];
    for (int j = 0; j < K; ++j) target[at + j] = colour;
  }
}

}  // namespace

void PictureScaler::PlanAxis(int from, int to, bool smooth, std::vector<Tap>& taps) {
  taps.resize(to);
  // The whole-multiple enlargement (none when smooth).
  int factor = smooth ? 1 : std::max(1, (to + from - 1) / from);
  int enlarged = from * factor;
  for (int i = 0; i < to; ++i) {
    // The centre of output dot i on the enlarged frame, then the enlarged dots on either side.
    double at = (i + 0.5) * enlarged / to - 0.5;
    int left = static_cast<int>(std::floor(at));
    double fraction = at - left;
    int a = std::clamp(left, 0, enlarged - 1), b = std::clamp(left + 1, 0, enlarged - 1);
    Tap& t = taps[i];
    t.First = a / factor;
    t.Second = b / factor;
    t.Weight = t.First == t.Second ? 0 : static_cast<uint32_t>(std::lround(fraction * 256));
    if (t.Weight == 256) t.First = t.Second, t.Weight = 0;
  }
}

void PictureScaler::Plan(int frameWidth, int frameHeight, int width, int height) {
  if (frameWidth != ColumnsFrom || width != ColumnsTo) {
    PlanAxis(frameWidth, width, Smooth, Columns);
    ColumnsFrom = frameWidth;
    ColumnsTo = width;
  }
  if (frameHeight != RowsFrom || height != RowsTo) {
    PlanAxis(frameHeight, height, Smooth, Rows);
    RowsFrom = frameHeight;
    RowsTo = height;
  }
}

PictureScaler::Span PictureScaler::Reach(const std::vector<Tap>& taps, int first, int last) {
  // Taps never go back, so the output dots that read frame dots first..last are one run.
  Span s{0, -1};
  int n = static_cast<int>(taps.size());
  while (s.First < n && taps[s.First].Second < first) ++s.First;
  s.Last = s.First - 1;
  while (s.Last + 1 < n && taps[s.Last + 1].First <= last) ++s.Last;
  return s;
}

void PictureScaler::Scale(const Frame& frame, int width, int height, uint32_t* out, int pitch) {
  Plan(frame.Width, frame.Height, width, height);
  ScaleSpans(frame, Span{0, width - 1}, Span{0, height - 1}, out, pitch);
}

bool PictureScaler::ScaleChanged(const Frame& frame, int frameLeft, int frameTop, int frameRight,
                                 int frameBottom, int width, int height, uint32_t* out, int pitch,
                                 int& x, int& y, int& w, int& h) {
  Plan(frame.Width, frame.Height, width, height);
  Span columns = Reach(Columns, frameLeft, frameRight);
  Span rows = Reach(Rows, frameTop, frameBottom);
  if (columns.Last < columns.First || rows.Last < rows.First) return false;
  ScaleSpans(frame, columns, rows, out, pitch);
  x = columns.First;
  y = rows.First;
  w = columns.Last - columns.First + 1;
  h = rows.Last - rows.First + 1;
  return true;
}

void PictureScaler::ScaleSpans(const Frame& frame, Span columns, Span rows, uint32_t* out,
                               int pitch) {
  const int width = ColumnsTo;
  // Two frame rows scaled across: an output row is one of them or a blend of both, and the
  // second row of a seam is the first of the rows after it.
  for (auto& line : Lines) line.resize(width);
  int held[2] = {-1, -1};
  auto scaled = [&](int row) -> const uint32_t* {
    for (int i = 0; i < 2; ++i) {
      if (held[i] == row) return Lines[i].data();
    }
    // Replace the line that is not the other one asked for in this output row.
    int i = held[0] < held[1] ? 0 : 1;
    held[i] = row;
    const uint32_t* from = &frame.Pixels[static_cast<size_t>(row) * frame.Width];
    uint32_t* to = Lines[i].data();
    for (int x = columns.First; x <= columns.Last; ++x) {
      const Tap& t = Columns[x];
      to[x] = Mix(from[t.First], from[t.Second], t.Weight);
    }
    return to;
  };
  for (int y = rows.First; y <= rows.Last; ++y) {
    const Tap& r = Rows[y];
    uint32_t* target = out + static_cast<size_t>(y) * pitch;
    const uint32_t* first = scaled(r.First);
    if (r.Weight == 0) {
      std::copy(first + columns.First, first + columns.Last + 1, target + columns.First);
      continue;
    }
    const uint32_t* second = scaled(r.Second);
    for (int x = columns.First; x <= columns.Last; ++x) {
      target[x] = Mix(first[x], second[x], r.Weight);
    }
  }
}

void PictureScaler::ScaleIndices(const IndexFrame& frame, int width, int height) {
  Plan(frame.Width, frame.Height, width, height);
  IndexWidth = width;
  IndexHeight = height;
  Runs.clear();
  Dots.clear();
  RowPlans.assign(height, RowRuns{false, 0, 0, 0, 0});
  Entries.clear();
  Blends.clear();
  MappedValid = false;
  // Enlarged by exactly 2 or 4 across with sharp dots: every dot of a row looked up once for all.
  ColumnRepeat = 1;
  for (int k : {2, 4}) {
    bool whole = width == frame.Width * k;
    for (int x = 0; whole && x < width; ++x)
      whole = Columns[x].Weight == 0 && Columns[x].First == x / k;
    if (whole) ColumnRepeat = k;
  }
  std::unordered_map<uint64_t, uint16_t> numbers;
  constexpr size_t kMostEntries = kDots - 256;
  std::vector<uint16_t> dots(width);
  for (int y = 0; y < height; ++y) {
    const Tap& r = Rows[y];
    if (y > 0 && r.Weight == 0 && Rows[y - 1].Weight == 0 && Rows[y - 1].First == r.First) {
      RowPlans[y] = RowPlans[y - 1];
      RowPlans[y].Repeat = true;
      continue;
    }
    RowPlans[y] = RowRuns{false, static_cast<uint32_t>(Runs.size()), 0,
                          static_cast<uint32_t>(Blends.size()), static_cast<uint32_t>(Dots.size())};
    const uint8_t* top = &frame.Indices[static_cast<size_t>(r.First) * frame.Width];
    const uint8_t* bottom = &frame.Indices[static_cast<size_t>(r.Second) * frame.Width];
    for (int x = 0; x < width; ++x) {
      const Tap& c = Columns[x];
      // Dots of weight 0 are not read: the blend keeps the same entry in their place.
      uint8_t a = top[c.First], b = c.Weight ? top[c.Second] : a;
      uint8_t cc = r.Weight ? bottom[c.First] : a,
              d = r.Weight ? (c.Weight ? bottom[c.Second] : cc) : b;
      dots[x] = a;
      // A mix of one colour is that colour: only dots of two or more entries are blends.
      if (a == b && a == cc && a == d) continue;
      Blend blend{static_cast<uint16_t>(x),       a, b, cc, d, static_cast<uint16_t>(c.Weight),
                  static_cast<uint16_t>(r.Weight)};
      uint64_t key = a | b << 8 | cc << 16 | static_cast<uint64_t>(d) << 24 |
                     static_cast<uint64_t>(c.Weight) << 32 | static_cast<uint64_t>(r.Weight) << 48;
      auto found = numbers.find(key);
      if (found != numbers.end()) {
        dots[x] = found->second;
      } else if (Entries.size() < kMostEntries) {
        dots[x] = static_cast<uint16_t>(256 + Entries.size());
        numbers.emplace(key, dots[x]);
        Entries.push_back(blend);
      } else {
        dots[x] = kOwnMix;
        Blends.push_back(blend);
      }
    }
    // Runs at most kLongestRun long, a multiple of 4 so that groups of ColumnRepeat stay whole.
    constexpr int kLongestRun = 0xFFFC;
    auto runEnd = [&](int x) {
      int end = x + 1;
      while (end < width && dots[end] == dots[x] && end - x < kLongestRun) ++end;
      return end;
    };
    for (int x = 0; x < width;) {
      int end = runEnd(x);
      if (dots[x] == kOwnMix || end - x >= kLongRun) {
        Runs.push_back(Run{dots[x], static_cast<uint16_t>(end - x)});
        x = end;
        continue;
      }
      // Short runs side by side: their dots, up to the next long run or own mix.
      const int start = x;
      do {
        x = end;
        if (x >= width) break;
        end = runEnd(x);
      } while (dots[x] != kOwnMix && end - x < kLongRun && end - start <= kLongestRun);
      Runs.push_back(Run{kDots, static_cast<uint16_t>(x - start)});
      Dots.insert(Dots.end(), dots.begin() + start, dots.begin() + x);
    }
    RowPlans[y].Runs = static_cast<uint32_t>(Runs.size()) - RowPlans[y].First;
  }
}

uint32_t PictureScaler::MixBlend(const uint32_t colours[256], const Blend& blend) {
  uint32_t above = Mix(colours[blend.A], colours[blend.B], blend.ColumnWeight);
  uint32_t below = Mix(colours[blend.C], colours[blend.D], blend.ColumnWeight);
  return Mix(above, below, blend.RowWeight);
}

bool PictureScaler::MixOwn(const uint32_t colours[256], const Blend& blend,
                           uint32_t* target) const {
  if (!Changed[blend.A] && !Changed[blend.B] && !Changed[blend.C] && !Changed[blend.D]) {
    return false;
  }
  target[blend.X] = MixBlend(colours, blend);
  return true;
}

bool PictureScaler::MapIndices(const uint32_t colours[256], uint32_t* out, int pitch, int& x,
                               int& y, int& w, int& h) {
  const size_t entries = 256 + Entries.size();
  Palette.resize(entries);
  std::copy(colours, colours + 256, Palette.begin());
  for (size_t i = 0; i < Entries.size(); ++i) Palette[256 + i] = MixBlend(colours, Entries[i]);
  bool anyChanged = true;
  if (!MappedValid || Mapped.size() != entries) {
    Changed.assign(entries, 1);
  } else {
    Changed.resize(entries);
    anyChanged = false;
    for (size_t i = 0; i < entries; ++i) {
      Changed[i] = Palette[i] != Mapped[i];
      anyChanged |= Changed[i];
    }
  }
  std::swap(Mapped, Palette);
  MappedValid = true;
  const uint32_t* palette = Mapped.data();
  const int width = IndexWidth;
  int left = width, right = -1, top = -1, bottom = -1;
  int first = width, last = -1;  // of the row above, for a row that repeats it
  for (int row = 0; row < IndexHeight; ++row) {
    const RowRuns& plan = RowPlans[row];
    uint32_t* target = out + static_cast<size_t>(row) * pitch;
    const Blend* blend = Blends.data() + plan.FirstBlend;
    if (plan.Repeat) {
      // The same dots as the row above, which is up to date: a copy costs less than a lookup.
      if (last >= 0) std::copy(target - pitch + first, target - pitch + last + 1, target + first);
    } else {
      first = width;
      last = -1;
      int at = 0;
      const uint16_t* dots = Dots.data() + plan.FirstDot;
      const Run* runs = Runs.data() + plan.First;
      for (const Run* run = runs; run != runs + plan.Runs; ++run) {
        const int end = at + run->Length;
        if (run->Entry == kDots) {
          if (anyChanged) {
            const int k = run->Length % ColumnRepeat == 0 ? ColumnRepeat : 1;
            if (k == 4) {
              LookUp<4>(dots, palette, target + at, run->Length);
            } else if (k == 2) {
              LookUp<2>(dots, palette, target + at, run->Length);
            } else {
              LookUp<1>(dots, palette, target + at, run->Length);
            }
            first = std::min(first, at);
            last = end - 1;
          }
          dots += run->Length;
        } else if (run->Entry == kOwnMix) {
          for (; at < end; ++at, ++blend) {
            if (MixOwn(colours, *blend, target)) {
              first = std::min(first, at);
              last = std::max(last, at);
            }
          }
        } else if (Changed[run->Entry]) {
          std::fill(target + at, target + end, palette[run->Entry]);
          first = std::min(first, at);
          last = end - 1;
        }
        at = end;
      }
    }
    if (last < 0) continue;
    left = std::min(left, first);
    right = std::max(right, last);
    if (top < 0) top = row;
    bottom = row;
  }
  if (top < 0) return false;
  x = left;
  y = top;
  w = right - left + 1;
  h = bottom - top + 1;
  return true;
}
