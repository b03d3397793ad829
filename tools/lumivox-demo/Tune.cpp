// The composition, written as text: melodies are "pitch/rows" items (A5/4 is A5 held four
// rows, -/4 a rest of four rows), chords are one root and quality per bar of 16 rows.
#include "tools/lumivox-demo/Tune.h"

#include <sstream>
#include <string>

#include "tools/lumivox-demo/Instruments.h"

namespace {

enum Channel { kDrums = 0, kBassLine = 1, kMelody = 2, kArp = 3 };

// MIDI-style number of a pitch name such as "A4", "C#5" or "Bb3".
int Pitch(const std::string& name) {
  static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int step = kSteps[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') step++, i++;
  if (name[i] == 'b') step--, i++;
  return 12 * (std::stoi(name.substr(i)) + 1) + step;
}

// The module note (0 = C-1) that sounds pitch on an instrument whose C-3 sounds base.
int NoteFor(int pitch, int base) {
  return pitch - base + 24;
}

const int kBassBase = 48;  // C3
const int kLeadBase = 72;  // C5

void Put(ModPattern& p, int row, int ch, int note, int sample, int effect = 0, int param = 0) {
  ModCell& c = p.Cells[row][ch];
  c.Note = note;
  c.Sample = sample;
  c.Effect = effect;
  c.Param = param;
}

void Effect(ModPattern& p, int row, int ch, int effect, int param) {
  p.Cells[row][ch].Effect = effect;
  p.Cells[row][ch].Param = param;
}

// A melody on the lead from row 0: long notes get a gentle vibrato after their start, rests
// silence the looped lead.
void Melody(ModPattern& p, const std::string& text) {
  std::istringstream in(text);
  std::string item;
  int row = 0;
  while (in >> item && row < kModRows) {
    size_t slash = item.find('/');
    std::string name = item.substr(0, slash);
    int rows = std::stoi(item.substr(slash + 1));
    if (name == "-") {
      Effect(p, row, kMelody, 0xC, 0);
    } else {
      Put(p, row, kMelody, NoteFor(Pitch(name), kLeadBase), kLead);
      for (int r = row + 3; r < row + rows && r < kModRows; ++r) Effect(p, r, kMelody, 4, 0x24);
    }
    row += rows;
  }
}

struct Chord {
  const char* Root;  // in the octave of A4..G#5 for the arpeggio, e.g. "A4"
  bool Minor;
};

// Arpeggio chords, one per bar: the root struck at the bar's start, the arpeggio on every row.
void Chords(ModPattern& p, const Chord (&bars)[4]) {
  for (int bar = 0; bar < 4; ++bar) {
    int param = bars[bar].Minor ? 0x37 : 0x47;
    for (int r = 0; r < 16; ++r) {
      int row = bar * 16 + r;
      if (r == 0) {
        Put(p, row, kArp, NoteFor(Pitch(bars[bar].Root), kLeadBase), kChords, 0, param);
      } else {
        Effect(p, row, kArp, 0, param);
      }
    }
  }
}

// The bass in eighths with octave leaps; roots are given in octave 2.
void Bass(ModPattern& p, const char* const (&roots)[4], bool sparse = false) {
  static const int kRows[] = {0, 3, 6, 8, 10, 12, 14};
  static const int kLeap[] = {0, 0, 12, 0, 12, 0, 7};
  for (int bar = 0; bar < 4; ++bar) {
    int root = Pitch(roots[bar]);
    if (sparse) {
      Put(p, bar * 16, kBassLine, NoteFor(root, kBassBase), kBass);
      Put(p, bar * 16 + 10, kBassLine, NoteFor(root + 12, kBassBase), kBass);
      continue;
    }
    for (size_t i = 0; i < sizeof(kRows) / sizeof(kRows[0]); ++i) {
      Put(p, bar * 16 + kRows[i], kBassLine, NoteFor(root + kLeap[i], kBassBase), kBass);
    }
  }
}

enum class Beat { HatsOnly, Full, Half, Big };

// Drums, one bar of 16 rows at a time; the last bar of the pattern ends with a fill.
void Drums(ModPattern& p, Beat beat) {
  for (int bar = 0; bar < 4; ++bar) {
    int b = bar * 16;
    bool fill = bar == 3 && beat != Beat::HatsOnly && beat != Beat::Half;
    for (int r = 0; r < 16; ++r) {
      int row = b + r;
      switch (beat) {
        case Beat::HatsOnly:
          if (r % 4 == 2) Put(p, row, kDrums, 24, kClosedHat, 0xC, 0x20);
          if (r == 14 && bar == 3) Put(p, row, kDrums, 24, kOpenHat);
          break;
        case Beat::Half:
          if (r == 0) Put(p, row, kDrums, 24, kKick);
          if (r == 8) Put(p, row, kDrums, 24, kSnare, 0xC, 0x20);
          if (r % 4 == 2) Put(p, row, kDrums, 24, kClosedHat, 0xC, 0x18);
          break;
        case Beat::Full:
        case Beat::Big:
          if (r == 0 || r == 8 || r == 11) Put(p, row, kDrums, 24, kKick);
          if (r == 4 || r == 12) Put(p, row, kDrums, 24, kSnare);
          if (r == 2 || r == 6 || r == 10) Put(p, row, kDrums, 24, kClosedHat);
          if (r == 14) Put(p, row, kDrums, 24, beat == Beat::Big ? kOpenHat : kClosedHat);
          if (beat == Beat::Big && (r == 7 || r == 15)) {
            Put(p, row, kDrums, 24, kClosedHat, 0xC, 0x18);
          }
          break;
      }
    }
    if (fill) {
      for (int r = 12; r < 16; ++r) {
        Put(p, b + r, kDrums, 24, kSnare, 0xC, 0x18 + (r - 12) * 0x0C);
      }
    }
  }
}

const Chord kVerse[4] = {{"A4", true}, {"F4", false}, {"C5", false}, {"G4", false}};
const char* const kVerseBass[4] = {"A2", "F2", "C2", "G2"};
const Chord kBridge[4] = {{"F4", false}, {"G4", false}, {"E4", true}, {"A4", true}};
const char* const kBridgeBass[4] = {"F2", "G2", "E2", "A2"};

const char* const kTheme =
    "E5/4 A5/4 G5/2 E5/2 C5/4 "
    "F5/6 E5/2 C5/4 A4/4 "
    "G4/2 C5/2 E5/4 G5/4 E5/2 C5/2 "
    "D5/6 B4/2 G4/4 -/4";
const char* const kAnswer =
    "C5/2 E5/2 A5/6 G5/2 E5/4 "
    "F5/4 A5/4 G5/2 F5/2 E5/4 "
    "E5/2 G5/2 C5/4 D5/2 E5/2 G5/4 "
    "B5/6 A5/2 G5/4 D5/4";
const char* const kRise =
    "A4/4 C5/4 F5/4 E5/4 "
    "D5/4 B4/4 G4/4 B4/4 "
    "E5/6 G5/2 B5/4 G5/4 "
    "A5/12 -/4";
const char* const kFall =
    "F5/6 E5/2 C5/4 A4/4 "
    "B4/4 D5/4 G5/6 F5/2 "
    "E5/4 B4/4 G4/4 B4/4 "
    "A4/8 C5/4 E5/4";
const char* const kEcho =
    "-/8 E5/8 -/8 F5/8 "
    "-/8 G5/8 -/8 D5/4 -/4";

}  // namespace

Module ComposeTune() {
  Module m;
  m.Title = "neon harbour";
  m.Samples = SynthesiseInstruments();
  enum { Intro, Groove, Theme, Answer, Rise, Fall, Breakdown, Finale, PatternCount };
  m.Patterns.resize(PatternCount);
  ModPattern* p = m.Patterns.data();

  Drums(p[Intro], Beat::HatsOnly);
  Chords(p[Intro], kVerse);
  Effect(p[Intro], 0, kDrums, 0xF, 6);       // speed 6
  Effect(p[Intro], 0, kBassLine, 0xF, 125);  // 125 BPM

  Drums(p[Groove], Beat::Full);
  Bass(p[Groove], kVerseBass);
  Chords(p[Groove], kVerse);

  Drums(p[Theme], Beat::Full);
  Bass(p[Theme], kVerseBass);
  Chords(p[Theme], kVerse);
  Melody(p[Theme], kTheme);

  Drums(p[Answer], Beat::Full);
  Bass(p[Answer], kVerseBass);
  Chords(p[Answer], kVerse);
  Melody(p[Answer], kAnswer);

  Drums(p[Rise], Beat::Big);
  Bass(p[Rise], kBridgeBass);
  Chords(p[Rise], kBridge);
  Melody(p[Rise], kRise);

  Drums(p[Fall], Beat::Big);
  Bass(p[Fall], kBridgeBass);
  Chords(p[Fall], kBridge);
  Melody(p[Fall], kFall);

  Drums(p[Breakdown], Beat::Half);
  Bass(p[Breakdown], kVerseBass, true);
  Chords(p[Breakdown], kVerse);
  Melody(p[Breakdown], kEcho);

  Drums(p[Finale], Beat::Big);
  Bass(p[Finale], kVerseBass);
  Chords(p[Finale], kVerse);
  Melody(p[Finale], kTheme);
  Effect(p[Finale], 63, kDrums, 0xB, 1);  // back to the groove: the tune loops

  m.Order = {Intro,     Groove, Theme,  Answer, Rise, Fall,
             Breakdown, Theme,  Answer, Rise,   Fall, Finale};
  return m;
}
