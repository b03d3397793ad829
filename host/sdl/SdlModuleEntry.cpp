// The SDL module's entry: the window host and the audio device for the program that loads it.
#include "host/common/SdlModule.h"
#include "host/sdl/SdlAudioDevice.h"
#include "host/sdl/SdlHost.h"

namespace {

PcHost* CreateHost(std::string* error) {
  return CreateSdlHost(*error).release();
}

void* OpenAudio(int rate) {
  auto* device = new SdlAudioDevice;
  if (device->Open(rate)) return device;
  delete device;
  return nullptr;
}

void CloseAudio(void* device) {
  delete static_cast<SdlAudioDevice*>(device);  // closes it
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const SdlModuleEntries* LumivoxSdlModule() {
  static const SdlModuleEntries entries = {CreateHost, OpenAudio, CloseAudio};
  return &entries;
}
