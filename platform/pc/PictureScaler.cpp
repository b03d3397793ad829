// Sharp enlargement of the frame.
#include "platform/pc/PictureScaler.h"

#include <algorithm>
#include <cmath>

namespace {

// Mixes two 0x00RRGGBB colours, weight 0 to 256 of the second.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
  if (weight == 0 || a == b) return a;
  uint32_t keep = 256 - weight;
  uint32_t redBlue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8;
  uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8;
  return (redBlue & 0xFF00FF) | (green & 0x00FF00);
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
  IndexDots.resize(static_cast<size_t>(width) * height);
  RowRepeats.assign(height, 0);
  Blends.clear();
  for (int y = 0; y < height; ++y) {
    const Tap& r = Rows[y];
    if (y > 0 && r.Weight == 0 && Rows[y - 1].Weight == 0 && Rows[y - 1].First == r.First) {
      RowRepeats[y] = 1;
      continue;
    }
    const uint8_t* top = &frame.Indices[static_cast<size_t>(r.First) * frame.Width];
    const uint8_t* bottom = &frame.Indices[static_cast<size_t>(r.Second) * frame.Width];
    uint8_t* dots = &IndexDots[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) {
      const Tap& c = Columns[x];
      // Dots of weight 0 are not read: the blend keeps the same entry in their place.
      uint8_t a = top[c.First], b = c.Weight ? top[c.Second] : a;
      uint8_t cc = r.Weight ? bottom[c.First] : a,
              d = r.Weight ? (c.Weight ? bottom[c.Second] : cc) : b;
      dots[x] = a;
      // A mix of one colour is that colour: only dots of two or more entries are blends.
      if (a == b && a == cc && a == d) continue;
      Blends.push_back(Blend{static_cast<uint32_t>(y * width + x), a, b, cc, d,
                             static_cast<uint16_t>(c.Weight), static_cast<uint16_t>(r.Weight)});
    }
  }
}

void PictureScaler::MapIndices(const uint32_t colours[256], uint32_t* out, int pitch) const {
  const int width = IndexWidth;
  const Blend* blend = Blends.data();
  const Blend* end = blend + Blends.size();
  for (int y = 0; y < IndexHeight; ++y) {
    uint32_t* target = out + static_cast<size_t>(y) * pitch;
    if (RowRepeats[y]) {
      std::copy(target - pitch, target - pitch + width, target);
      continue;
    }
    const uint8_t* dots = &IndexDots[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) target[x] = colours[dots[x]];
    const uint32_t rowEnd = static_cast<uint32_t>((y + 1) * width);
    for (; blend != end && blend->At < rowEnd; ++blend) {
      uint32_t above = Mix(colours[blend->A], colours[blend->B], blend->ColumnWeight);
      uint32_t below = Mix(colours[blend->C], colours[blend->D], blend->ColumnWeight);
      target[blend->At - y * width] = Mix(above, below, blend->RowWeight);
    }
  }
}
