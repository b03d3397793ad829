// The terminal host's audio device, through the SDL module.
#include "host/common/AudioDevice.h"

#include <string>

#include "host/common/SdlModule.h"

// Opens and closes one audio device through the function table of the SDL module; while a device
// is held, another Open succeeds at once and ignores its rate.
bool AudioDevice::Open(int rate) {
  if (Device) return true;
  std::string error;
  const SdlModuleEntries* module = LoadSdlModule(error);
  if (!module) return false;
  Device = module->OpenAudio(rate);
  return Device != nullptr;
}

void AudioDevice::Close() {
  if (!Device) return;
  std::string error;
  if (const SdlModuleEntries* module = LoadSdlModule(error)) module->CloseAudio(Device);
  Device = nullptr;
}
