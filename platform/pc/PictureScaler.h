// Scaling a frame onto the window's 4:3 picture on the processor, for the window's renderers
// without a graphics card and for tools that draw art as the window shows it: each frame dot is
// enlarged by whole multiples with sharp edges and the result smoothed onto the picture's size,
// so that only the dots on a seam between two frame dots are blended (the same look as the two
// textures of a card renderer).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/Render.h"

class PictureScaler {
 public:
  // Smooth: one linear filter across the whole picture, every dot blended with its neighbours
  // (instead of the sharp whole-multiple enlargement first).
  void SetSmooth(bool smooth) {
    if (smooth != Smooth) ColumnsFrom = RowsFrom = 0;
    Smooth = smooth;
  }
  // Writes the frame scaled to width x height into out (pitch in pixels).
  void Scale(const Frame& frame, int width, int height, uint32_t* out, int pitch);
  // The same for only the output dots that read the frame's rectangle left..right, top..bottom
  // (inclusive): out holds the rest from before. Gives the output rectangle written, or false
  // when it is empty.
  bool ScaleChanged(const Frame& frame, int frameLeft, int frameTop, int frameRight,
                    int frameBottom, int width, int height, uint32_t* out, int pitch, int& x,
                    int& y, int& w, int& h);

  // A picture of Dac entry numbers (RenderDisplayIndices) scaled once to width x height: each
  // output dot one entry, the blends of dots of different entries kept aside with their weights.
  void ScaleIndices(const IndexFrame& frame, int width, int height);
  // The scaled entries through the Dac's colours into out (pitch in pixels): the same dots as
  // Scale gives for the frame drawn with those colours, without drawing or scaling again. Only
  // the dots whose colour differs from what the last call wrote into out are written (a fade
  // leaves black black), and the rectangle around them is given: false when none changed.
  bool MapIndices(const uint32_t colours[256], uint32_t* out, int pitch, int& x, int& y, int& w,
                  int& h);
  // Out no longer holds what MapIndices last wrote (it was cleared or drawn otherwise): the next
  // call writes every dot.
  void ForgetMapped() { MappedValid = false; }

 private:
  // For each output dot along an axis: the two frame dots it lies between and the weight of
  // the second (0 to 256).
  struct Tap {
    int First, Second;
    uint32_t Weight;
  };
  struct Span {
    int First, Last;
  };
  static void PlanAxis(int from, int to, bool smooth, std::vector<Tap>& taps);
  static Span Reach(const std::vector<Tap>& taps, int first, int last);
  void Plan(int frameWidth, int frameHeight, int width, int height);
  void ScaleSpans(const Frame& frame, Span columns, Span rows, uint32_t* out, int pitch);

  bool Smooth = false;
  int ColumnsFrom = 0, ColumnsTo = 0, RowsFrom = 0, RowsTo = 0;
  std::vector<Tap> Columns, Rows;
  std::vector<uint32_t> Lines[2];

  // An output dot that blends frame dots of different entries: the column blend of A and B
  // above the column blend of C and D, as ScaleSpans mixes them. A screen holds few different
  // blends (a few colour pairs at a few seam weights), so each different one becomes an entry
  // of its own after the Dac's 256, mixed once a step; only when there are too many to number
  // are the rest mixed dot by dot.
  struct Blend {
    uint16_t X;
    uint8_t A, B, C, D;
    uint16_t ColumnWeight, RowWeight;
  };
  static uint32_t MixBlend(const uint32_t colours[256], const Blend& blend);
  // An output row is runs of dots of one entry: a step fills a run only when its colour
  // changed. Short runs (fine detail) side by side are kept as their dots instead (kDots runs),
  // all looked up when any colour changed: one lookup a dot costs less there than a fill a run.
  // The blends beyond the entries are mixed one by one (kOwnMix runs), where one of their
  // colours changed.
  static constexpr uint16_t kOwnMix = 0xFFFF, kDots = 0xFFFE;
  static constexpr int kLongRun = 8;
  struct Run {
    uint16_t Entry, Length;
  };
  struct RowRuns {
    bool Repeat;           // the row above again: what changed there is copied down
    uint32_t First, Runs;  // a row repeated from the one above shares its runs
    uint32_t FirstBlend, FirstDot;
  };
  bool MixOwn(const uint32_t colours[256], const Blend& blend, uint32_t* target) const;
  int IndexWidth = 0, IndexHeight = 0;
  int ColumnRepeat = 1;  // dots of a row come in groups of this many equal ones
  std::vector<Run> Runs;
  std::vector<uint16_t> Dots;
  std::vector<RowRuns> RowPlans;
  std::vector<Blend> Entries;     // the blend of each entry from 256 on
  std::vector<Blend> Blends;      // the blends beyond the entries, row by row
  std::vector<uint32_t> Palette;  // the colour of each entry, for the step being mapped
  std::vector<uint32_t> Mapped;   // the colour of each entry as the last step wrote it
  std::vector<uint8_t> Changed;   // per entry, this step
  bool MappedValid = false;
};
