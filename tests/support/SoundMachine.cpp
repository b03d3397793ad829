// Unit-test support for sound.
#include "tests/support/SoundMachine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/pc/Audio.h"
#include "platform/pc/DriverFile.h"
#include "platform/pc/System.h"

// Puts the sound kit on the test machine with audio in virtual time: a sleep moves the clock, then
// the audio up to it. StartSoundMachine comes first, since it resets the machine and the counts.
// WriteDriver and LoadThroughSb16 work in the current directory, which a WorkDir makes a temporary
// one, and end the process when the driver cannot be written or loaded.
SoundTestHost TheSoundHost;

void SoundTestHost::SleepUntil(int64_t micros) {
  TestHost::SleepUntil(micros);
  // Now, not micros: a wake-up time already past leaves the clock where it is.
  AdvanceAudio(Now);
}

void SoundTestHost::Finish(int exitCode) {
  TestHost::Finish(exitCode);
  std::fprintf(stderr, "opens=%d closes=%d\n", Opens, Closes);
}

void StartSoundMachine(const MachineProfile& profile, const std::vector<std::string>& args) {
  SoundEngine::FreeDriver();
  StartTestMachine(profile);
  TheSoundHost = SoundTestHost{};
  // StartTestMachine attaches TheTestHost, so this host has to be attached after it.
  AttachHost(&TheSoundHost);
  UseVirtualAudioClock();
  std::vector<std::string> argStrings = {"lumivox"};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  SetCommandLine(static_cast<int>(argv.size()), argv.data());
}

WorkDir::WorkDir() : Path(Dir.Path) {
  char cwd[4096];
  Previous = getcwd(cwd, sizeof cwd) ? cwd : "/";
  // An empty Path marks that the directory could not be entered.
  if (chdir(Path.c_str()) != 0) Path.clear();
}

WorkDir::~WorkDir() {
  // Back out of the directory before it is removed.
  if (chdir(Previous.c_str()) != 0) std::perror("chdir");
}

void WriteDriver(const std::string& family, const std::string& name) {
  std::string error;
  if (!WriteDriverFile(family, name, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
}

uint16_t LoadThroughSb16(const std::string& moduleBytes, ModuleHeaderRecord& header,
                         uint32_t offset) {
  WriteFileBytes("MODULE.MOD", moduleBytes);
  WriteDriver("sb16", "VokSb16.drv");
  uint16_t port = kAutoPort;
  uint8_t irq = kAutoIrq, dma = kAutoDma;
  if (SoundEngine::LoadDriver(MakeShortString("VokSb16.drv"), 45, 8192, port, irq, dma) != 0) {
    std::fprintf(stderr, "the sb16 driver did not load\n");
    std::abort();
  }
  uint16_t handle = SoundEngine::OpenModuleFile(MakeShortString("module.mod"));
  uint16_t ems = 1;
  uint16_t result = SoundEngine::LoadModule(handle, offset, ems, header);
  // Closed whatever the result, before the caller sees it.
  SoundEngine::CloseModuleFile(handle);
  return result;
}
