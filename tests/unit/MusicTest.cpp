// The music start-up and shutdown on the emulated machine: the silent switch, the probing of
// the driver files with its messages and waits, the BLASTER fall-back, the module stage, the
// channel count and the exit action that releases the driver.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "music/Music.h"
#include "platform/System.h"
#include "platform/pc/ModulePlayer.h"
#include "platform/pc/Pc.h"
#include "tests/support/ModWriter.h"
#include "tests/support/SoundMachine.h"

namespace {

// Most tests put driver files and a module into a work directory, start an emulated machine with a
// chosen sound card and call MusicStartup. They judge it by its result, the text left on the
// screen, the time passed on the host's clock and the opens and closes of the audio device. Files
// and BLASTER must be in place before the start-up, and the driver is freed between runs so that
// each begins with no device open. The tests of the program's end run in a child process, because
// Halt and RunError end the process.
std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The lines the start-up wrote, from the top of the screen down to the first blank row.
std::vector<std::string> ScreenLines() {
  std::vector<std::string> lines;
  for (int row = 1; row <= 25; ++row) {
    // Trimming turns a row of blanks into an empty string, which is what ends the loop; leading
    // blanks stay and count in comparisons.
    std::string text = Trim(RowText(row));
    if (text.empty()) break;
    lines.push_back(text);
  }
  return lines;
}

// Everything but the card keeps the profile's defaults.
MachineProfile WithCard(SoundCardKind card) {
  MachineProfile p;
  p.SoundCard = card;
  return p;
}

struct StartupRun {
  bool Result = false;
  int64_t Millis = 0;
  std::vector<std::string> Lines;
};

StartupRun RunStartup() {
  StartupRun run;
  int64_t start = TheSoundHost.Now;
  run.Result = MusicStartup();
  // The host's clock counts microseconds, and the difference makes its starting value irrelevant.
  run.Millis = (TheSoundHost.Now - start) / 1000;
  run.Lines = ScreenLines();
  return run;
}

// The fade-out alone is 64 frames (about 913 ms); a message wait adds 500 ms.
bool Waited(const StartupRun& run) {
  // This check comes with each call, so asking whether a run waited also demands that it faded.
  EXPECT_GT(run.Millis, 850) << "no fade-out";
  // The limit lies between the fade alone, about 913 ms, and the fade with a message wait, about
  // 1413 ms.
  return run.Millis > 1300;
}

class MusicTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A test stopped by a failed assertion may leave its driver loaded. Tests that already freed
    // theirs come through here too, so the call must do nothing harmful when no driver is loaded.
    SoundEngine::FreeDriver();
    // The variable belongs to the whole process and would reach the tests that follow.
    unsetenv("BLASTER");
  }
  // Files are written under bare names, so the directory has to last as long as the test.
  WorkDir Dir;
};

TEST_F(MusicTest, BlasterFieldsAsOneTable) {
  struct Case {
    std::string Value;
    uint16_t Port;
    uint8_t Irq, Dma;
  };
  // A port takes up to three characters after its letter, IRQ and DMA take one: "I10" gives 1. The
  // port numbers 210, 220, 230, 250 and 260 are read as hexadecimal, while others stay decimal, so
  // "A280" gives 280 and not 0x280. A field that does not convert becomes 0xFFFF for the port and
  // 255 for the other two.
  const Case cases[] = {
      {"", 0xFFFF, 255, 255},
      {"A220 I5 D1 T3", 0x220, 5, 1},
      {"a220 i5 d1", 0x220, 5, 1},
      {"T3 D1", 0xFFFF, 255, 1},
      {"A220 I10 D1", 0x220, 1, 1},
      {"A280 I5 D1", 280, 5, 1},
      {"A210 I7 D3", 0x210, 7, 3},
      {"A230 I5 D1", 0x230, 5, 1},
      {"A250 I5 D1", 0x250, 5, 1},
      {"A260 I5 D1", 0x260, 5, 1},
      {"A200 I5 D1", 200, 5, 1},
      {"A220I5D1", 0x220, 5, 1},
      {"H5 A220 D1", 0x220, 255, 1},  // IRQ: no I, its first character "H" does not convert
      {"5", 5, 5, 5},                 // every field falls back to the value's start
      {"garbage", 0xFFFF, 255, 255},
      {"A 22 I 5 D1", 22, 255, 1},   // leading blanks count; a blank alone does not convert
      {"A-10 I5 D1", 0xFFF6, 5, 1},  // a sign is allowed
      {"A+22", 22, 255, 255},
      {"A22x I5", 0xFFFF, 5, 255},
      {"A2", 2, 255, 255},
      {"D-1 A220", 0x220, 255, 255},  // "-" alone does not convert
      {"A", 0xFFFF, 255, 255},        // nothing after the letter
      {"A220 D9 I0", 0x220, 0, 9},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a 0xFFFF or 255 must come from this call and not from the case
    // before.
    uint16_t port = 0;
    uint8_t irq = 0, dma = 0;
    ReadBlasterSettings(MakeShortString(c.Value), port, irq, dma);
    EXPECT_EQ(port, c.Port) << '"' << c.Value << '"';
    EXPECT_EQ(irq, c.Irq) << '"' << c.Value << '"';
    EXPECT_EQ(dma, c.Dma) << '"' << c.Value << '"';
  }
  // A value longer than the environment keeps (cut at 255 bytes) only changes the settings.
  std::string longValue = "A220 I5 D1" + std::string(300, 'x');
  uint16_t port;
  uint8_t irq, dma;
  // The DMA digit is followed directly by an x here; as one character is taken, the result is
  // still 1.
  ReadBlasterSettings(MakeShortString(longValue), port, irq, dma);
  EXPECT_EQ(port, 0x220);
  EXPECT_EQ(irq, 5);
  EXPECT_EQ(dma, 1);
}

// Family and file name. The letter case is mixed on purpose of the lookup: the sb driver is found
// as VokSB10.DRV, Voksb10.drv and voksb10.drv alike.
const char* const kAllDrivers[][2] = {{"gus", "Vokgus.drv"},
                                      {"pas16", "vokpas16.drv"},
                                      {"sb16", "VokSb16.drv"},
                                      {"sbpro", "VokSBPRO.Drv"},
                                      {"sb", "VokSB10.DRV"}};

TEST_F(MusicTest, ProbingOverCardsAndDriverFiles) {
  struct Case {
    const char* Name;
    SoundCardKind Card;
    std::vector<std::pair<std::string, std::string>> Drivers;  // family (or "bad"), file name
    std::string Message;
    bool MusicPlays, Waits;
    int Rate;  // of the device opened, 0 when none stays open
  };
  std::vector<std::pair<std::string, std::string>> all;
  for (const auto& d : kAllDrivers) all.emplace_back(d[0], d[1]);
  // The Sb16 card also answers to the sbpro and sb drivers, so with all files present its row
  // shows that sb16 is tried before them. When nothing answers, the message comes from the sb
  // driver, tried last: a missing file gives the read failure and a file of another kind the
  // identification message, both without a wait, while a driver that finds no card gives "No
  // soundcard detected!" and the wait.
  const Case cases[] = {
      {"sb16, all drivers", SoundCardKind::Sb16, all, "Soundblaster 16 detected", true, false,
       45000},
      {"sbpro, all drivers", SoundCardKind::SbPro, all, "Soundblaster PRO detected", true, false,
       41000},
      {"sb, all drivers", SoundCardKind::Sb, all, "Soundblaster detected", true, false, 21000},
      {"gus, all drivers", SoundCardKind::Gus, all, "Gravis Ultrasound detected", true, false,
       41000},
      {"pas16, all drivers", SoundCardKind::Pas16, all, "ProAudio Spectrum/Soundman 16 detected",
       true, false, 45000},
      {"none, all drivers", SoundCardKind::None, all, "No soundcard detected!", false, true, 0},
      {"sb, only Voksb10.drv",
       SoundCardKind::Sb,
       {{"sb", "Voksb10.drv"}},
       "Soundblaster detected",
       true,
       false,
       21000},
      {"sb16 driven by the sb driver",
       SoundCardKind::Sb16,
       {{"sb", "voksb10.drv"}},
       "Soundblaster detected",
       true,
       false,
       21000},
      {"sb16 driven by the sbpro driver",
       SoundCardKind::Sb16,
       {{"sbpro", "VOKSBPRO.DRV"}, {"sb", "voksb10.drv"}},
       "Soundblaster PRO detected",
       true,
       false,
       41000},
      {"sbpro refused by the sb16 driver",
       SoundCardKind::SbPro,
       {{"sb16", "VokSb16.drv"}, {"sb", "voksb10.drv"}},
       "Soundblaster detected",
       true,
       false,
       21000},
      {"sb with only the sb16 driver",
       SoundCardKind::Sb,
       {{"sb16", "VokSb16.drv"}},
       "disk read failure -- Sound not loaded!",
       false,
       false,
       0},
      {"gus without its driver",
       SoundCardKind::Gus,
       {{"sb16", "VokSb16.drv"}, {"sb", "voksb10.drv"}},
       "No soundcard detected!",
       false,
       true,
       0},
      {"no driver files",
       SoundCardKind::Sb16,
       {},
       "disk read failure -- Sound not loaded!",
       false,
       false,
       0},
      {"last driver of another kind",
       SoundCardKind::Sb16,
       {{"bad", "voksb10.drv"}},
       "DRV file has invalid identification string",
       false,
       false,
       0},
      {"a bad driver is passed over",
       SoundCardKind::Sb16,
       {{"bad", "VokSb16.drv"}, {"sb", "voksb10.drv"}},
       "Soundblaster detected",
       true,
       false,
       21000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A directory for each case keeps the drivers of the previous case from being found.
    WorkDir dir;
    WriteFileBytes("Vok.VKM", MakeMod());
    for (const auto& [family, name] : c.Drivers) {
      if (family == "bad") {
        // This file can be read but is no driver, which is a different failure from a missing
        // file.
        WriteFileBytes(name, "MZ not one of ours\r\n");
      } else {
        WriteDriver(family, name);
      }
    }
    StartSoundMachine(WithCard(c.Card));
    StartupRun run = RunStartup();
    EXPECT_EQ(run.Result, c.MusicPlays);
    EXPECT_EQ(MusicOn, c.MusicPlays);
    // The whole list is compared, so drivers that were passed over must leave no message of their
    // own.
    EXPECT_EQ(run.Lines, std::vector<std::string>{c.Message});
    EXPECT_EQ(Waited(run), c.Waits);
    // Probing may open and close the device more than once; the difference tells how many are
    // still open.
    EXPECT_EQ(TheSoundHost.Opens - TheSoundHost.Closes, c.Rate ? 1 : 0);
    if (c.Rate) {
      // The rate follows the driver and not the card: an Sb16 card runs at 45000 with its own
      // driver but at 21000 with the sb one.
      EXPECT_EQ(TheSoundHost.LastRate, c.Rate);
    }
    SoundEngine::FreeDriver();
  }
}

TEST_F(MusicTest, SettingsComeBackFromTheDriverThatAnswered) {
  WriteFileBytes("Vok.VKM", MakeMod());
  WriteDriver("gus", "Vokgus.drv");
  WriteDriver("sb", "voksb10.drv");
  StartSoundMachine(WithCard(SoundCardKind::Gus));
  ASSERT_TRUE(MusicStartup());
  // The sb driver is present as well, so these values show that the gus driver's settings stand
  // once it has answered.
  EXPECT_EQ(SoundPort, 0x240);
  EXPECT_EQ(SoundIrq, 11);
  EXPECT_EQ(SoundDma, 1);
  EXPECT_EQ(MixBufferSize, 8192);
}

TEST_F(MusicTest, BlasterValuesReachTheLastAttempt) {
  WriteFileBytes("Vok.VKM", MakeMod());
  WriteDriver("sb", "voksb10.drv");
  setenv("BLASTER", "A220 I5 D1", 1);
  StartSoundMachine(WithCard(SoundCardKind::None));
  StartupRun run = RunStartup();
  EXPECT_FALSE(run.Result);
  EXPECT_EQ(run.Lines, std::vector<std::string>{"No soundcard detected!"});
  EXPECT_TRUE(Waited(run));
  // No driver answered, yet the values from BLASTER remain: they were set for the last attempt and
  // its failure does not clear them.
  EXPECT_EQ(SoundPort, 0x220);
  EXPECT_EQ(SoundIrq, 5);
  EXPECT_EQ(SoundDma, 1);
  EXPECT_EQ(TheSoundHost.Opens, 0);
}

TEST_F(MusicTest, NoAudioDeviceMeansNoCard) {
  WriteFileBytes("Vok.VKM", MakeMod());
  for (const auto& d : kAllDrivers) WriteDriver(d[0], d[1]);
  StartSoundMachine();
  // The card is in the machine, but a device that cannot be opened makes each driver report no
  // card, so the screen reads as it does for a machine without one.
  TheSoundHost.DeviceWorks = false;
  StartupRun run = RunStartup();
  EXPECT_FALSE(run.Result);
  EXPECT_EQ(run.Lines, std::vector<std::string>{"No soundcard detected!"});
  EXPECT_EQ(SoundPort, 0xFFFF);  // no driver found a card to settle on
}

TEST_F(MusicTest, SilentSwitchOnlyAsFirstParameter) {
  struct Case {
    std::vector<std::string> Args;
    bool Silent;
  };
  // The parameter is compared whole and without regard to letter case: "/SILENT2" and "silent" do
  // not count, nor does "/SILENT" in second place.
  const Case cases[] = {{{"/silent"}, true},   {{"/SILENT"}, true},       {{"/Silent", "x"}, true},
                        {{"/SILENT2"}, false}, {{"x", "/SILENT"}, false}, {{}, false},
                        {{"silent"}, false}};
  WriteFileBytes("Vok.VKM", MakeMod());
  for (const auto& d : kAllDrivers) WriteDriver(d[0], d[1]);
  for (const Case& c : cases) {
    // An empty list has no first element to name the case by.
    SCOPED_TRACE(c.Args.empty() ? "(none)" : c.Args[0]);
    StartSoundMachine({}, c.Args);
    StartupRun run = RunStartup();
    if (c.Silent) {
      EXPECT_FALSE(run.Result);
      EXPECT_EQ(run.Lines, std::vector<std::string>{"Running silently"});
      // A silent run still fades out, since Waited demands more than 850 ms, but its message is
      // not followed by a wait.
      EXPECT_FALSE(Waited(run));
      EXPECT_EQ(TheSoundHost.Opens, 0) << "no sound call";
    } else {
      EXPECT_TRUE(run.Result);
      EXPECT_EQ(run.Lines, std::vector<std::string>{"Soundblaster 16 detected"});
    }
    SoundEngine::FreeDriver();
  }
}

TEST_F(MusicTest, ModuleStageFailures) {
  struct Case {
    const char* Name;
    std::string Module;  // "" with Missing: no file
    bool Missing, ReadOnly, Directory;
    std::string Message;
    bool Waits;
    // The player not linked in: the loader finds no module beside the test binary.
    bool NoPlayer = false;
  };
  // A module that cannot be opened, a read-only one included, fails without a wait; one that opens
  // but cannot be used fails with a wait.
  const Case cases[] = {
      {"missing", "", true, false, false, "Bad module name or module not found", false},
      {"read-only", MakeMod(), false, true, false, "Bad module name or module not found", false},
      {"a directory", "", false, false, true, "Bad module name or module not found", false},
      {"not a module", "just some text\r\n", false, false, false, "Bad file format ID string",
       true},
      {"empty", "", false, false, false, "Bad file format ID string", true},
      {"no module player", MakeMod(), false, false, false, "Could not initialize sound file", true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WorkDir dir;
    WriteDriver("sb16", "VokSb16.drv");
    if (c.Directory) {
      mkdir("Vok.VKM", 0755);
    } else if (!c.Missing) {
      // The start-up finds the module under this lower-case name as well as under Vok.VKM.
      WriteFileBytes("vok.vkm", c.Module);
      if (c.ReadOnly) chmod("vok.vkm", 0444);
    }
    StartSoundMachine();
    if (c.NoPlayer) UseLinkedModulePlayer(nullptr);
    // Counted after the machine has started, so descriptors the machine itself holds are in both
    // numbers.
    int descriptors = OpenDescriptorCount();
    StartupRun run = RunStartup();
    EXPECT_FALSE(run.Result);
    EXPECT_EQ(run.Lines, (std::vector<std::string>{"Soundblaster 16 detected", c.Message}));
    EXPECT_EQ(Waited(run), c.Waits);
    EXPECT_EQ(OpenDescriptorCount(), descriptors) << "the module file is closed";
    // The driver stays loaded until the exit action releases it.
    EXPECT_EQ(TheSoundHost.Opens, 1);
    EXPECT_EQ(TheSoundHost.Closes, 0);
    // Called directly in place of the exit action, so that the close can be seen while the test
    // still runs.
    SoundEngine::FreeDriver();
    EXPECT_EQ(TheSoundHost.Closes, 1);
  }
}

TEST_F(MusicTest, ChannelCountFromTheHeader) {
  struct Case {
    const char* Name;
    std::string Module;
    int Channels;
  };
  const Case cases[] = {
      {"1-channel MOD", MakeMod(1), 1},
      {"4-channel MOD", MakeMod(4), 4},
      {"8-channel MOD", MakeMod(8), 8},
      {"32-channel MOD", MakeMod(32), 32},
      {"S3M using channels 0 and 8", MakeS3m({0, 8}), 2},
      {"S3M whose channels are all unused", MakeS3m({}), 0},
  };
  // Written once for all cases; only the module is replaced in the loop.
  WriteDriver("sb16", "VokSb16.drv");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFileBytes("Vok.VKM", c.Module);
    StartSoundMachine();
    // This includes the S3M with no channel in use, whose count is 0.
    EXPECT_TRUE(MusicStartup()) << "music is on whatever the count";
    EXPECT_EQ(ChannelCount, c.Channels);
    // Counting the stored header again must agree with the number the start-up kept.
    EXPECT_EQ(CountChannels(ModuleHeader), c.Channels);
    SoundEngine::FreeDriver();
  }
  ModuleHeaderRecord header;
  // The 32 channel entries are bytes 82 to 113, and 0xFF marks one as unused. The zeros put at 81
  // and 114 would be counted if the range slipped by one.
  for (int i = 0; i < 32; ++i) header.Bytes[82 + i] = 0xFF;
  header.Bytes[81] = 0;
  header.Bytes[114] = 0;  // bytes next to the entries do not count
  EXPECT_EQ(CountChannels(header), 0);
  // Byte 113 is the last entry, and 0x80 counts as used, so the high bit alone does not mark a
  // channel as unused.
  header.Bytes[82 + 31] = 0x80;
  EXPECT_EQ(CountChannels(header), 1);
}

// The exit action: the driver (and its device) is released exactly once however the run ends.
class MusicEndTest : public MusicTest {
 protected:
  // Written before the child process starts, which then finds the files in the same directory.
  void SetUp() override {
    WriteFileBytes("Vok.VKM", MakeMod());
    WriteDriver("sb16", "VokSb16.drv");
  }
};

// The last argument is matched against what the child writes to standard error. MusicShutdown runs
// before Halt, so a device closed by both would not give closes=1.
TEST_F(MusicEndTest, NormalEndReleasesOnce) {
  EXPECT_EXIT(
      {
        StartSoundMachine();
        MusicOn = MusicStartup();
        if (MusicOn) StartMusic();
        MusicShutdown();
        Halt(0);
      },
      ::testing::ExitedWithCode(0), "opens=1 closes=1");
}

// The error skips MusicShutdown while music is playing, so the release rests on the exit action
// alone; the error number becomes the exit code.
TEST_F(MusicEndTest, RunTimeErrorReleasesOnce) {
  EXPECT_EXIT(
      {
        StartSoundMachine();
        MusicOn = MusicStartup();
        if (MusicOn) StartMusic();
        RunError(5, "reading ART.ANS");
      },
      ::testing::ExitedWithCode(5), "opens=1 closes=1");
}

// The text replaces the module from SetUp. The driver was opened before the module stage failed,
// hence opens=1, and it is released when the program halts.
TEST_F(MusicEndTest, FailedModuleStageReleasesAtTheEnd) {
  EXPECT_EXIT(
      {
        WriteFileBytes("Vok.VKM", "not a module");
        StartSoundMachine();
        MusicOn = MusicStartup();
        MusicShutdown();  // music is off: nothing here
        Halt(0);
      },
      ::testing::ExitedWithCode(0), "opens=1 closes=1");
}

// With no driver loaded, the exit action must find nothing to close.
TEST_F(MusicEndTest, SilentRunMakesNoSoundCall) {
  EXPECT_EXIT(
      {
        StartSoundMachine({}, {"/silent"});
        MusicOn = MusicStartup();
        MusicShutdown();
        Halt(0);
      },
      ::testing::ExitedWithCode(0), "opens=0 closes=0");
}

}  // namespace
