// The machine's audio output: the speaker's square wave, the module as libopenmpt renders it,
// the mix a host with a real device pulls, and the WAV copy however the run ends.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "console/AnsiOutput.h"
#include "console/TextConsole.h"
#include "host/headless/HeadlessHost.h"
#include "platform/SoundKit.h"
#include "platform/pc/Audio.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Signals.h"
#include "tests/support/ModWriter.h"
#include "tests/support/SoundMachine.h"
#include "tests/support/WavFile.h"

namespace {

using namespace SoundEngine;

class AudioTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeDriver(); }
  WavData Captured() {
    EndAudioCapture();
    WavData wav;
    std::string error;
    EXPECT_TRUE(ReadWav(Dir.Path + "/out.wav", wav, error)) << error;
    return wav;
  }
  void StartCapture() {
    std::string error;
    ASSERT_TRUE(StartAudioCapture(Dir.Path + "/out.wav", error)) << error;
  }
  // Loads the module through an sb16 driver and starts output, as the music start-up does.
  void LoadAndStart(const std::string& module, uint8_t channels) {
    ModuleHeaderRecord header;
    ASSERT_EQ(LoadThroughSb16(module, header), 0);
    StartOutput(channels, 0);
  }
  WorkDir Dir;
};

// libopenmpt's own rendering of the module, from its start, repeating and without dither as the
// kit plays it.
std::vector<int16_t> Reference(const std::string& module, int rate, size_t frames) {
  std::ostringstream log;
  openmpt::module m(module.data(), module.size(), log);
  m.set_repeat_count(-1);
  m.ctl_set_integer("dither", 0);
  std::vector<int16_t> out(frames * 2);
  m.read_interleaved_stereo(rate, frames, out.data());
  return out;
}

size_t FirstSound(const std::vector<int16_t>& samples) {
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] != 0) return i / 2;
  }
  return samples.size() / 2;
}

struct Tone {
  size_t First = 0, Frames = 0;
  double Hertz = 0;
};

// The one stretch of speaker sound in the copy: where it starts, how long it lasts, its pitch.
Tone FindTone(const WavData& wav) {
  Tone tone;
  size_t first = wav.Frames(), last = 0, rises = 0, firstRise = 0, lastRise = 0;
  for (size_t f = 0; f < wav.Frames(); ++f) {
    int16_t left = wav.Samples[f * 2], right = wav.Samples[f * 2 + 1];
    EXPECT_EQ(left, right);
    if (left == 0) continue;
    EXPECT_TRUE(left == kSpeakerAmplitude || left == -kSpeakerAmplitude) << left;
    first = std::min(first, f);
    last = f;
    if (f > first && left > 0 && wav.Samples[(f - 1) * 2] < 0) {
      if (rises++ == 0) firstRise = f;
      lastRise = f;
    }
  }
  if (first == wav.Frames()) return tone;
  tone.First = first;
  tone.Frames = last - first + 1;
  if (rises > 1) {
    double period = static_cast<double>(lastRise - firstRise) / static_cast<double>(rises - 1);
    tone.Hertz = wav.Rate / period;
  }
  return tone;
}

TEST_F(AudioTest, ToneOf440HertzFor100Milliseconds) {
  MachineProfile noCard;
  noCard.SoundCard = SoundCardKind::None;
  StartSoundMachine(noCard);
  StartCapture();
  Pause(50);
  StartTone(440);
  Pause(100);
  StopTone();
  Pause(50);
  WavData wav = Captured();
  ASSERT_EQ(wav.Rate, kSpeakerRate);  // no card: the speaker chose the rate
  ASSERT_EQ(wav.Channels, 2);
  EXPECT_NEAR(static_cast<double>(wav.Frames()), 0.2 * kSpeakerRate, 1);
  Tone tone = FindTone(wav);
  EXPECT_NEAR(static_cast<double>(tone.First), 0.05 * kSpeakerRate, 1);
  EXPECT_NEAR(static_cast<double>(tone.Frames), 0.1 * kSpeakerRate, 1);
  EXPECT_NEAR(tone.Hertz, 440.0, 1.0);
}

TEST_F(AudioTest, BellInArtTextIsTheSameTone) {
  StartSoundMachine();
  StartCapture();
  AnsiWrite("ding\a dong");
  Pause(10);
  WavData wav = Captured();
  Tone tone = FindTone(wav);
  EXPECT_NEAR(static_cast<double>(tone.Frames), 0.1 * wav.Rate, 1);
  EXPECT_NEAR(tone.Hertz, 440.0, 1.0);
  EXPECT_EQ(RowText(1, 1, 10), "ding dong ");
}

TEST_F(AudioTest, CopyIsTheModuleAsLibopenmptRendersIt) {
  StartSoundMachine();
  StartCapture();
  std::string module = MakeMod(4, 2);
  LoadAndStart(module, 4);
  Pause(300);
  StartMusic();
  Pause(3000);
  StopOutput();
  Pause(200);
  WavData wav = Captured();
  ASSERT_EQ(wav.Rate, 45000);
  EXPECT_NEAR(static_cast<double>(wav.Frames()), 3.5 * 45000, 1);
  size_t start = FirstSound(wav.Samples);
  EXPECT_NEAR(static_cast<double>(start), 0.3 * 45000, 2);
  size_t frames = 3 * 45000;
  std::vector<int16_t> reference = Reference(module, 45000, frames);
  size_t referenceStart = FirstSound(reference);
  size_t compared = frames - referenceStart - 2;
  size_t differing = 0;
  for (size_t i = 0; i < compared * 2; ++i) {
    differing += wav.Samples[start * 2 + i] != reference[referenceStart * 2 + i];
  }
  EXPECT_EQ(differing, 0u);
  // Output stopped: silence after.
  for (size_t f = start + frames + 10; f < wav.Frames(); ++f) ASSERT_EQ(wav.Samples[f * 2], 0);
}

TEST_F(AudioTest, FewerChannelsMixedThanTheModuleHas) {
  StartSoundMachine();
  StartCapture();
  LoadAndStart(MakeMod(4), 0);
  StartMusic();
  Pause(500);
  WavData wav = Captured();
  EXPECT_EQ(FirstSound(wav.Samples), wav.Frames()) << "no channel mixed, no sound";
}

// A host with a real device pulls the mix from its own thread while the program runs.
TEST_F(AudioTest, MixPulledFromAnotherThread) {
  SoundEngine::FreeDriver();
  StartTestMachine();
  TheSoundHost = SoundTestHost{};
  AttachHost(&TheSoundHost);
  UseVirtualAudioClock(false);  // the puller is the clock
  StartCapture();
  std::string module = MakeMod(4);
  LoadAndStart(module, 4);
  StartMusic();
  // The device pulls the first half while the program thread keeps switching the speaker;
  // then, once the program has let it fall quiet, the second half. The hand-over makes the
  // check independent of how the two threads are scheduled.
  constexpr size_t kBlock = 512, kHalf = 44 * kBlock, kAll = 2 * kHalf;
  std::atomic<size_t> pulled{0};
  std::atomic<bool> quiet{false};
  std::thread device([&] {
    std::vector<int16_t> buffer(kBlock * 2);
    while (pulled < kAll) {
      if (pulled == kHalf) {
        while (!quiet) std::this_thread::yield();
      }
      MixAudio(buffer.data(), kBlock);
      pulled += kBlock;
    }
  });
  while (pulled < kHalf) {
    StartTone(1000);
    StopTone();
    std::this_thread::yield();
  }
  quiet = true;
  device.join();
  FreeDriver();
  WavData wav = Captured();
  ASSERT_GE(wav.Frames(), kAll);
  std::vector<int16_t> reference = Reference(module, 45000, kAll);
  // The tones sounded now and then in the first half; underneath them the module is there,
  // in order, and the second half is the module alone.
  size_t other = 0, tonedLate = 0;
  for (size_t i = 0; i < kAll * 2; ++i) {
    int difference = wav.Samples[i] - reference[i];
    other += difference != 0 && difference != kSpeakerAmplitude && difference != -kSpeakerAmplitude;
    tonedLate += i >= kHalf * 2 && difference != 0;
  }
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(tonedLate, 0u);
}

TEST_F(AudioTest, CopyIsCompleteWhenASignalEndsTheRun) {
  std::string path = Dir.Path + "/out.wav";
  EXPECT_EXIT(
      {
        auto* host = new HeadlessHost;
        std::string error;
        host->Configure(nullptr, nullptr, false, error);
        AttachHost(host);
        UseVirtualAudioClock();
        ResetMachine({});
        StartAudioCapture(path, error);
        InstallEndSignals();
        host->SleepUntil(500000);
        std::raise(SIGTERM);
        host->SleepUntil(1000000);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "");
  WavData wav;
  std::string error;
  ASSERT_TRUE(ReadWav(path, wav, error)) << error;
  EXPECT_EQ(wav.Rate, kSpeakerRate);
  EXPECT_EQ(wav.Frames(), static_cast<size_t>(kSpeakerRate / 2));
}

}  // namespace
