// The mixer behind the machine's audio output: the sound card's module and the speaker, the
// device it plays through, the virtual clock of hosts without a device, and the WAV copy.
#include "platform/pc/Audio.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/pc/Host.h"
#include "platform/pc/ModulePlayer.h"
#include "platform/pc/Pc.h"
#include "platform/pc/WavWriter.h"

namespace {

std::mutex Lock;
// The mixer's part of the machine's record; the lock guards it.
MixerState& Mixer = Pc.Mixer;
// Whether the host's clock is virtual: the host's choice, which a reset of the machine keeps.
bool VirtualClock = false;

void MixLocked(int16_t* out, int frames) {
  std::fill(out, out + static_cast<size_t>(frames) * 2, int16_t{0});
  if (Mixer.Rate <= 0) return;
  if (Mixer.Module && Mixer.Playing) {
    if (!Mixer.Player->Render(Mixer.Module, Mixer.Rate, static_cast<size_t>(frames), out)) {
      // A module that fails while playing falls silent; the run goes on.
      Mixer.Playing = false;
    }
  }
  if (Mixer.SpeakerHz > 0) {
    double step = Mixer.SpeakerHz / Mixer.Rate;
    for (int i = 0; i < frames; ++i) {
      int wave = Mixer.SpeakerPhase < 0.5 ? kSpeakerAmplitude : -kSpeakerAmplitude;
      for (int c = 0; c < 2; ++c) {
        int v = out[i * 2 + c] + wave;
        out[i * 2 + c] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
      }
      Mixer.SpeakerPhase += step;
      Mixer.SpeakerPhase -= std::floor(Mixer.SpeakerPhase);
    }
  }
}

int64_t FramesAt(int64_t micros, int rate) {
  // Wide enough for any moment of the clock at any rate.
  return static_cast<int64_t>(static_cast<__int128>(micros - Mixer.CaptureStartMicros) * rate /
                              1000000);
}

// Virtual clock: mixes and writes the frames due up to the moment.
void CatchUpLocked(int64_t micros) {
  if (micros <= Mixer.ClockMicros) return;
  Mixer.ClockMicros = micros;
  if (!Mixer.Capturing || Mixer.Rate <= 0) return;  // silence until a rate is chosen
  int64_t due = FramesAt(micros, Mixer.Rate) - Mixer.CapturedFrames;
  std::vector<int16_t> buffer(4096 * 2);
  while (due > 0) {
    int n = static_cast<int>(std::min<int64_t>(due, 4096));
    MixLocked(buffer.data(), n);
    WriteWavFrames(Mixer.Wav, buffer.data(), static_cast<uint32_t>(n));
    Mixer.CapturedFrames += n;
    due -= n;
  }
}

void WriteSilenceLocked(int64_t frames) {
  std::vector<int16_t> zeros(4096 * 2, 0);
  while (frames > 0) {
    int n = static_cast<int>(std::min<int64_t>(frames, 4096));
    WriteWavFrames(Mixer.Wav, zeros.data(), static_cast<uint32_t>(n));
    Mixer.CapturedFrames += n;
    frames -= n;
  }
}

// Before the mixer's state changes on a virtual clock, the time gone by is mixed as it was.
void CatchUpToNow() {
  bool isVirtual;
  {
    std::lock_guard<std::mutex> guard(Lock);
    isVirtual = VirtualClock;
  }
  if (isVirtual) AdvanceAudio(Host().NowMicros());
}

}  // namespace

bool StartAudioCapture(const std::string& path, std::string& error) {
  std::lock_guard<std::mutex> guard(Lock);
  if (Mixer.Capturing) CloseWav(Mixer.Wav, Mixer.Rate ? Mixer.Rate : kSpeakerRate);
  Mixer.Capturing = false;
  if (!OpenWav(Mixer.Wav, path, error)) return false;
  Mixer.Capturing = true;
  Mixer.CaptureStartMicros = Mixer.ClockMicros;
  Mixer.CapturedFrames = 0;
  return true;
}

void EndAudioCapture() {
  CatchUpToNow();
  std::lock_guard<std::mutex> guard(Lock);
  if (!Mixer.Capturing) return;
  if (Mixer.Rate <= 0) {
    // Nothing ever played: the copy is the run's length of silence at the speaker's rate.
    if (VirtualClock) WriteSilenceLocked(FramesAt(Mixer.ClockMicros, kSpeakerRate));
    CloseWav(Mixer.Wav, kSpeakerRate);
  } else {
    CloseWav(Mixer.Wav, Mixer.Rate);
  }
  Mixer.Capturing = false;
}

bool OpenAudioOutput(int rate) {
  CatchUpToNow();
  int asked;
  {
    std::lock_guard<std::mutex> guard(Lock);
    if (Mixer.DeviceOpen) return true;
    asked = Mixer.Rate > 0 ? Mixer.Rate : rate;
  }
  if (!Host().OpenAudio(asked)) return false;
  std::lock_guard<std::mutex> guard(Lock);
  Mixer.DeviceOpen = true;
  if (Mixer.Rate <= 0) {
    Mixer.Rate = asked;
    // The time before the first device opened was silent.
    if (VirtualClock && Mixer.Capturing) {
      WriteSilenceLocked(FramesAt(Mixer.ClockMicros, asked) - Mixer.CapturedFrames);
    }
  }
  return true;
}

void CloseAudioOutput() {
  CatchUpToNow();
  {
    std::lock_guard<std::mutex> guard(Lock);
    if (!Mixer.DeviceOpen) return;
    Mixer.DeviceOpen = false;
  }
  Host().CloseAudio();
}

bool AudioOutputOpen() {
  std::lock_guard<std::mutex> guard(Lock);
  return Mixer.DeviceOpen;
}

void MixAudio(int16_t* stereoFrames, int frames) {
  if (frames <= 0) return;
  std::lock_guard<std::mutex> guard(Lock);
  MixLocked(stereoFrames, frames);
  if (Mixer.Capturing && !VirtualClock) {
    WriteWavFrames(Mixer.Wav, stereoFrames, static_cast<uint32_t>(frames));
    Mixer.CapturedFrames += frames;
  }
}

void UseVirtualAudioClock(bool virtualClock) {
  std::lock_guard<std::mutex> guard(Lock);
  VirtualClock = virtualClock;
}

void AdvanceAudio(int64_t micros) {
  std::lock_guard<std::mutex> guard(Lock);
  CatchUpLocked(micros);
}

void UpdateSpeaker() {
  double hz = SpeakerFrequency();
  {
    std::lock_guard<std::mutex> guard(Lock);
    if (hz == Mixer.SpeakerHz) return;
  }
  CatchUpToNow();
  if (hz > 0) OpenAudioOutput(kSpeakerRate);  // the speaker is heard with or without a card
  std::lock_guard<std::mutex> guard(Lock);
  if (hz == 0 || Mixer.SpeakerHz == 0) Mixer.SpeakerPhase = 0;
  Mixer.SpeakerHz = hz;
}

void AttachCardModule(const ModulePlayerEntries* player, PlayerModule* module) {
  CatchUpToNow();
  std::lock_guard<std::mutex> guard(Lock);
  Mixer.Player = player;
  Mixer.Module = module;
  if (!module) Mixer.Playing = false;
}

void SetCardPlaying(bool playing) {
  CatchUpToNow();
  std::lock_guard<std::mutex> guard(Lock);
  Mixer.Playing = playing && Mixer.Module;
}
