// Sample synthesis at the rate C-3 plays at (16574 Hz). Looped instruments are built from
// partials with a whole number of cycles in the loop, so the loop joins without a click.
#include "tools/lumivox-demo/Instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Noise {
  uint32_t State = 0x1234567;
  double Next() {
    State = State * 1664525u + 1013904223u;
    return static_cast<double>(State >> 8) / (1 << 23) - 1.0;
  }
};

double Rate() {
  return ModPlaybackRate(24);  // C-3
}

// Scales to the 8-bit range with a little headroom; pads to an even length.
ModSample ToSample(const char* name, const std::vector<double>& wave, int volume,
                   size_t loopStart = 0, size_t loopLength = 0) {
  double peak = 1e-9;
  for (double v : wave) peak = std::max(peak, std::abs(v));
  ModSample s;
  s.Name = name;
  s.Volume = volume;
  for (double v : wave) s.Data.push_back(static_cast<int8_t>(std::lround(v / peak * 120)));
  if (s.Data.size() % 2) s.Data.push_back(0);
  s.LoopStart = loopStart;
  s.LoopLength = loopLength;
  return s;
}

std::vector<double> Kick() {
  std::vector<double> w(static_cast<size_t>(Rate() * 0.32));
  double phase = 0;
  Noise noise;
  for (size_t n = 0; n < w.size(); ++n) {
    double t = n / Rate();
    phase += 2 * kPi * (44 + 120 * std::exp(-t * 28)) / Rate();
    double click = t < 0.003 ? noise.Next() * (1 - t / 0.003) * 0.6 : 0;
    w[n] = std::sin(phase) * std::exp(-t * 8) + click;
  }
  return w;
}

std::vector<double> Snare() {
  std::vector<double> w(static_cast<size_t>(Rate() * 0.24));
  Noise noise;
  double low = 0;
  for (size_t n = 0; n < w.size(); ++n) {
    double t = n / Rate();
    double x = noise.Next();
    low += (x - low) * 0.5;  // soften the top a little
    w[n] = low * std::exp(-t * 15) * 0.9 + std::sin(2 * kPi * 185 * t) * std::exp(-t * 35) * 0.6;
  }
  return w;
}

std::vector<double> Hat(double seconds, double decay) {
  std::vector<double> w(static_cast<size_t>(Rate() * seconds));
  Noise noise;
  double previous = 0;
  for (size_t n = 0; n < w.size(); ++n) {
    double t = n / Rate();
    double x = noise.Next();
    w[n] = (x - previous) * std::exp(-t * decay);  // a first difference: only the highs
    previous = x;
  }
  return w;
}

// A plucked saw bass: two slightly detuned saws through a low-pass that closes as it decays.
std::vector<double> Bass() {
  const double f = 130.8128;
  std::vector<double> w(static_cast<size_t>(Rate() * 0.75));
  double y = 0;
  for (size_t n = 0; n < w.size(); ++n) {
    double t = n / Rate();
    double saw = 2 * std::fmod(f * t, 1.0) - 1 + 2 * std::fmod(f * 1.004 * t + 0.3, 1.0) - 1;
    double cutoff = 0.06 + 0.5 * std::exp(-t * 14);
    y += (saw - y) * cutoff;
    double amp = std::min(1.0, t / 0.002) * (0.35 + 0.65 * std::exp(-t * 5)) *
                 std::min(1.0, (0.75 - t) / 0.05);
    w[n] = y * amp;
  }
  return w;
}

// Partials with a whole number of cycles per loop: cycles is the fundamental's count in the
// loop, amps the amplitude of each harmonic.
double Partials(size_t n, size_t loop, int cycles, const std::vector<double>& amps) {
  double v = 0;
  for (size_t h = 0; h < amps.size(); ++h) {
    v += amps[h] * std::sin(2 * kPi * static_cast<double>(n % loop) * cycles * (h + 1) / loop);
  }
  return v;
}

// An envelope over the part before the loop: attack, then a fall to the sustain level.
std::vector<double> Looped(size_t loop, size_t before, double attack, double decay, double sustain,
                           double (*wave)(size_t, size_t)) {
  std::vector<double> w(before + loop);
  for (size_t n = 0; n < w.size(); ++n) {
    double t = n / Rate();
    double env = n >= before
                     ? sustain
                     : std::min(1.0, t / attack) * (sustain + (1 - sustain) * std::exp(-t / decay));
    w[n] = wave(n, loop) * env;
  }
  return w;
}

// The lead: a bright square with some even harmonics, doubled 9 cents apart (190 and 191
// cycles in 6020 samples: about 523 Hz and a slow chorus).
double LeadWave(size_t n, size_t loop) {
  static const std::vector<double> amps = {1.0,  0.25, 0.33, 0.12, 0.2,  0.06, 0.14,
                                           0.04, 0.11, 0.03, 0.09, 0.02, 0.07};
  return Partials(n, loop, 190, amps) + 0.8 * Partials(n, loop, 191, amps);
}

// The chord voice: a hollow square-ish tone (19 cycles in 602 samples: 523.1 Hz).
double ChordWave(size_t n, size_t loop) {
  static const std::vector<double> amps = {1.0,  0.1,  0.33, 0.05, 0.2, 0.03, 0.14,
                                           0.02, 0.11, 0.01, 0.09, 0.0, 0.07};
  return Partials(n, loop, 19, amps);
}

}  // namespace

std::vector<ModSample> SynthesiseInstruments() {
  std::vector<ModSample> samples;
  samples.push_back(ToSample("kick", Kick(), 64));
  samples.push_back(ToSample("snare", Snare(), 54));
  samples.push_back(ToSample("closed hat", Hat(0.05, 70), 30));
  samples.push_back(ToSample("open hat", Hat(0.28, 11), 26));
  samples.push_back(ToSample("saw bass", Bass(), 60));
  const size_t leadLoop = 6020, chordLoop = 602 * 10;
  samples.push_back(ToSample("lead", Looped(leadLoop, leadLoop, 0.006, 0.15, 0.65, LeadWave), 44,
                             leadLoop, leadLoop));
  samples.push_back(ToSample("chords", Looped(chordLoop, chordLoop, 0.004, 0.08, 0.55, ChordWave),
                             26, chordLoop, chordLoop));
  samples.push_back(ToSample("made by lumivox-demo", {}, 0));
  samples.push_back(ToSample("from sines and noise", {}, 0));
  return samples;
}
