// The parts of the machine's record (Pc, platform/pc/Pc.h) that the PC's services keep beside
// the devices: the audio mixer, the sound kit, the directory searches, the run-time's exit
// actions and heap, and the font read for the VGA. ResetMachine puts them back with the rest.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/SoundKit.h"
#include "platform/System.h"
#include "platform/pc/WavWriter.h"

struct ModulePlayerEntries;
struct PlayerModule;

// Audio.cpp: what the mixer mixes, the rate, the device and the WAV copy. The host's audio
// thread reads it under the mixer's lock; the reset finds no device open (a host opens one only
// when the machine asks).
struct MixerState {
  int Rate = 0;
  bool DeviceOpen = false;
  // The virtual clock: the moment mixed up to, and the frames of the copy since it started.
  int64_t ClockMicros = 0;
  int64_t CaptureStartMicros = 0;
  int64_t CapturedFrames = 0;
  bool Capturing = false;
  WavWriter Wav;
  double SpeakerHz = 0;
  double SpeakerPhase = 0;  // within one period, 0 to 1
  const ModulePlayerEntries* Player = nullptr;
  PlayerModule* Module = nullptr;
  bool Playing = false;
};

// SoundKit.cpp: the driver, the module files open through the kit, the loaded module.
struct SoundKitState {
  bool DriverLoaded = false;
  bool OwnsDevice = false;
  std::set<uint16_t> OpenModuleFiles;
  const ModulePlayerEntries* Player = nullptr;
  PlayerModule* Module = nullptr;
  uint8_t Entries[kHeaderChannels] = {};
  bool OutputStarted = false;
};

// Files.cpp: the directory searches under way, each the names left to give.
struct FileSearchState {
  std::map<uint32_t, std::vector<std::string>> Searches;
  uint32_t NextId = 1;
};

// System.cpp: the exit actions (run last first when the program halts) and the heap's room.
struct RunTimeState {
  static constexpr int kMaxExitActions = 16;
  ExitAction ExitActions[kMaxExitActions] = {};
  int ExitActionCount = 0;
  bool Halting = false;
  uint32_t HeapFreeBytes = kHeapSize;
};

// Font.cpp: the VGA's 8x16 font, read from its file at the first use after a reset.
struct FontCacheState {
  uint8_t Glyphs[256 * 16] = {};
  bool Tried = false;
  bool Loaded = false;
};
