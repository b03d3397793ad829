// Background music end to end through the headless host: the card found, the module heard in
// the LUMIVOX_AUDIO copy from the opening picture to the credits, the silent runs, and a
// complete copy when the run ends with a run-time error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

#include "platform/pc/DriverFile.h"
#include "tests/support/ModWriter.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/WavFile.h"

namespace {

const char* const kDrivers[][2] = {{"gus", "Vokgus.drv"},
                                   {"pas16", "vokpas16.drv"},
                                   {"sb16", "VokSb16.drv"},
                                   {"sbpro", "VokSBPRO.Drv"},
                                   {"sb", "VokSB10.DRV"}};

// A collection with a real module, the driver files given and one described art file.
void WriteCollection(const std::string& dir, const std::string& module,
                     const std::vector<std::pair<std::string, std::string>>& drivers) {
  WriteDataFiles(dir);
  unlink((dir + "/voksb10.drv").c_str());
  WriteFileBytes(dir + "/Vok.VKM", module);
  std::string error;
  for (const auto& [family, name] : drivers) {
    ASSERT_TRUE(WriteDriverFile(family, dir + "/" + name, error)) << error;
  }
  WriteFileBytes(dir + "/ART.ANS", DescribedFile("A piece", "hello\r\n"));
}

std::vector<std::pair<std::string, std::string>> AllDrivers() {
  std::vector<std::pair<std::string, std::string>> all;
  for (const auto& d : kDrivers) all.emplace_back(d[0], d[1]);
  return all;
}

WavData ReadCopy(const std::string& path) {
  WavData wav;
  std::string error;
  EXPECT_TRUE(ReadWav(path, wav, error)) << error;
  return wav;
}

// Whether every 100 ms stretch between the two moments holds sound.
bool SoundsThroughout(const WavData& wav, long long fromMs, long long toMs) {
  size_t step = static_cast<size_t>(wav.Rate) / 10;
  for (size_t f = static_cast<size_t>(fromMs) * wav.Rate / 1000;
       f + step <= static_cast<size_t>(toMs) * wav.Rate / 1000; f += step) {
    bool sound = false;
    for (size_t i = f; i < f + step && i < wav.Frames(); ++i) sound |= wav.Samples[i * 2] != 0;
    if (!sound) return false;
  }
  return true;
}

bool Silent(const WavData& wav) {
  for (int16_t s : wav.Samples) {
    if (s != 0) return false;
  }
  return true;
}

TEST(Music, Sb16RunHasTheModuleFromTheOpeningPictureToTheCredits) {
  TempDir dir;
  std::string module = MakeMod(4, 2);
  WriteCollection(dir.Path, module, AllDrivers());
  RunResult r = RunLumivox(dir.Path, {},
                           {{"LUMIVOX_KEYS", "Esc"},
                            {"LUMIVOX_MACHINE", "soundcard=sb16"},
                            {"LUMIVOX_AUDIO", dir / "out.wav"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  EXPECT_NE(r.Stdout.find("Lumivox v1.o3  Coded by Mr. Dovan"), std::string::npos);
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  ASSERT_GE(dumps.size(), 3u);
  long long opening = dumps.front().Millis, end = dumps.back().Millis;
  long long credits = 0;
  for (const Dump& d : dumps) {
    if (d.Kind == "fadein") credits = d.Millis;  // the last fade-in brings up the credits
  }
  WavData wav = ReadCopy(dir / "out.wav");
  ASSERT_EQ(wav.Rate, 45000);
  ASSERT_EQ(wav.Channels, 2);
  // Exactly the run's virtual seconds.
  EXPECT_NEAR(static_cast<double>(wav.Frames()) / 45.0, static_cast<double>(end), 1.0);
  // The opening picture fades in (64 frames) before its dump: the music was on all the while.
  EXPECT_TRUE(SoundsThroughout(wav, opening - 900, credits));
  // And it is the module, frame for frame, as libopenmpt renders it (no dither, repeating).
  size_t start = 0;
  while (start < wav.Frames() && wav.Samples[start * 2] == 0 && wav.Samples[start * 2 + 1] == 0) {
    ++start;
  }
  std::ostringstream log;
  openmpt::module reference(module.data(), module.size(), log);
  reference.set_repeat_count(-1);
  reference.ctl_set_integer("dither", 0);
  std::vector<int16_t> expected(45000 * 2 * 2);
  reference.read_interleaved_stereo(45000, 45000 * 2, expected.data());
  size_t first = 0;
  while (expected[first * 2] == 0 && expected[first * 2 + 1] == 0) ++first;
  ASSERT_LT(start + 45000, wav.Frames());
  size_t differing = 0;
  for (size_t i = 0; i < 45000 * 2; ++i) {
    differing += wav.Samples[start * 2 + i] != expected[first * 2 + i];
  }
  EXPECT_EQ(differing, 0u);
}

TEST(Music, SoundBlasterWithOnlyItsDriver) {
  TempDir dir;
  WriteCollection(dir.Path, MakeMod(), {{"sb", "Voksb10.drv"}});
  RunResult r = RunLumivox(dir.Path, {},
                           {{"LUMIVOX_KEYS", "Esc"},
                            {"LUMIVOX_MACHINE", "soundcard=sb"},
                            {"LUMIVOX_AUDIO", dir / "out.wav"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  WavData wav = ReadCopy(dir / "out.wav");
  EXPECT_EQ(wav.Rate, 21000);  // the Sound Blaster's mixing rate
  EXPECT_FALSE(Silent(wav));
}

TEST(Music, RunsSilentlyToANormalEnd) {
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    std::string Machine, Blaster;
  };
  const Case cases[] = {{"no card, BLASTER set", {}, "soundcard=none", "A220 I5 D1"},
                        {"silent switch", {"/silent"}, "soundcard=sb16", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    WriteCollection(dir.Path, MakeMod(), AllDrivers());
    RunResult r = RunLumivox(dir.Path, c.Args,
                             {{"LUMIVOX_KEYS", "Esc"},
                              {"LUMIVOX_MACHINE", c.Machine},
                              {"BLASTER", c.Blaster},
                              {"LUMIVOX_AUDIO", dir / "out.wav"}});
    ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
    EXPECT_NE(r.Stdout.find("Lumivox v1.o3  Coded by Mr. Dovan"), std::string::npos);
    std::vector<Dump> dumps = ReadDumps(dir.Path);
    ASSERT_FALSE(dumps.empty());
    WavData wav = ReadCopy(dir / "out.wav");
    EXPECT_TRUE(Silent(wav));
    // Silence as long as the run, at the speaker's rate since no device opened.
    EXPECT_EQ(wav.Rate, 44100);
    EXPECT_NEAR(static_cast<double>(wav.Frames()) / 44.1, static_cast<double>(dumps.back().Millis),
                1.0);
  }
}

TEST(Music, RunTimeErrorWithMusicLeavesACompleteCopy) {
  if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0) SKIP_WITHOUT("no setpriv");
  TempDir dir;
  WriteCollection(dir.Path, MakeMod(), AllDrivers());
  WriteFileBytes(dir / "LOCKED.ANS", DescribedFile("Locked piece"));
  chmod((dir / "LOCKED.ANS").c_str(), 0);
  // The unprivileged run may write the module and the copy.
  chmod((dir / "Vok.VKM").c_str(), 0666);
  std::string out = dir / "audio";
  mkdir(out.c_str(), 0777);
  chmod(out.c_str(), 0777);
  RunResult r = RunLumivox(dir.Path, {},
                           {{"LUMIVOX_RUN_AS_NOBODY", "1"}, {"LUMIVOX_AUDIO", out + "/out.wav"}});
  ASSERT_EQ(r.ExitCode, 5) << r.Stdout << r.Stderr;
  EXPECT_NE(r.Stdout.find("Runtime error 005"), std::string::npos);
  WavData wav = ReadCopy(out + "/out.wav");
  EXPECT_EQ(wav.Rate, 45000);
  EXPECT_FALSE(Silent(wav));
}

TEST(Music, UnwritableCopyIsRefusedBeforeAnythingIsShown) {
  TempDir dir;
  WriteCollection(dir.Path, MakeMod(), AllDrivers());
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_AUDIO", dir / "no/such/dir/out.wav"}});
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_NE(r.Stderr.find("LUMIVOX_AUDIO"), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stdout, "");
}

}  // namespace
