// Unit-test support for the sound kit and the music start-up: the test machine with an audio
// device that counts its openings and closings and plays in virtual time, run in a temporary
// directory that is the current one while it lives.
#pragma once

#include <string>
#include <vector>

#include "platform/SoundKit.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/TestMachine.h"

class SoundTestHost : public TestHost {
 public:
  bool OpenAudio(int rate) override {
    ++Opens;
    LastRate = rate;
    return DeviceWorks;
  }
  void CloseAudio() override { ++Closes; }
  void SleepUntil(int64_t micros) override;
  // Tells the counts on standard error, for tests that watch a run end.
  void Finish(int exitCode) override;

  bool DeviceWorks = true;
  int Opens = 0, Closes = 0, LastRate = 0;
};

extern SoundTestHost TheSoundHost;

// Starts the test machine (StartTestMachine) with TheSoundHost attached, the mixer and the
// sound kit as at start, no exit actions and the command line given.
void StartSoundMachine(const MachineProfile& profile = {},
                       const std::vector<std::string>& args = {});

struct WorkDir {
  WorkDir();
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  TempDir Dir;
  std::string Path, Previous;
};

// A driver file of the family under the name, in the current directory.
void WriteDriver(const std::string& family, const std::string& name);
// Loads an sb16 driver and then the bytes, written as the module file MODULE.MOD, through the
// kit: LoadModule's result (the header filled in on 0).
uint16_t LoadThroughSb16(const std::string& moduleBytes, ModuleHeaderRecord& header,
                         uint32_t offset = 0);
