// The SDL audio device and its callback.
#include "host/sdl/SdlAudioDevice.h"

#include <cstdint>

#include "platform/pc/Audio.h"

bool SdlAudioDevice::Open(int rate) {
  if (Device) return true;
  if (!SubsystemStarted) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SubsystemStarted = true;
  }
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // SDL converts to what the device takes, so the callback always sees the asked format.
  Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!Device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SubsystemStarted = false;
    return false;
  }
  SDL_PauseAudioDevice(Device, 0);
  return true;
}

void SdlAudioDevice::Close() {
  if (Device) SDL_CloseAudioDevice(Device);
  Device = 0;
  if (SubsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SubsystemStarted = false;
}

void SdlAudioDevice::Fill(void*, Uint8* stream, int bytes) {
  // The mixer takes its own lock; the stream is 16-bit stereo as asked at opening.
  MixAudio(reinterpret_cast<int16_t*>(stream), bytes / 4);
}
