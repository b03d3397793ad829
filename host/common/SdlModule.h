// The window host and the SDL audio device live in a module of their own (lumivox-sdl.so), loaded
// the first time the window or sound is wanted: the usage text, the headless host and a silent
// terminal run never load SDL and the many libraries beneath it.
#pragma once

#include <memory>
#include <string>

#include "platform/pc/Host.h"

// What the module offers; it gives the table through its one C entry, kSdlModuleEntry.
struct SdlModuleEntries {
  // Null with a message when no window can be opened.
  PcHost* (*CreateHost)(std::string* error);
  // An opened, started audio device at the rate (hertz), or null when there is none.
  void* (*OpenAudio)(int rate);
  void (*CloseAudio)(void* device);
};
constexpr const char* kSdlModuleEntry = "LumivoxSdlModule";
extern "C" const SdlModuleEntries* LumivoxSdlModule();

// The module's table, loaded once (beside the program, as in the build folder, or in the
// installed library folder); null with the reason when it cannot be loaded.
const SdlModuleEntries* LoadSdlModule(std::string& error);

// The window host through the module; null with a message when it cannot be had.
std::unique_ptr<PcHost> CreateWindowHost(std::string& error);
