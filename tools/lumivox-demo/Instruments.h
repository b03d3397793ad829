// The tune's instruments, synthesised from simple waveforms and noise with their envelopes
// baked into the 8-bit samples. Each is tuned so that the note C-3 sounds the pitch named.
#pragma once

#include <vector>

#include "tools/lumivox-demo/ModWriter.h"

enum Instrument {
  kKick = 1,
  kSnare,
  kClosedHat,
  kOpenHat,
  kBass,    // C-3 sounds C3
  kLead,    // C-3 sounds C5
  kChords,  // C-3 sounds C5, for arpeggio chords
  kInstrumentCount = kChords
};

// The samples in instrument order (sample 1 is the kick).
std::vector<ModSample> SynthesiseInstruments();
