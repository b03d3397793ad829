// The SDL audio device and its callback.
#include "host/sdl/SdlAudioDevice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "platform/pc/Audio.h"

namespace {

// The audio libraries beneath SDL report a missing or busy device on standard error (dozens of
// lines from ALSA), which is the terminal the program was started from or draws on: they speak to
// /dev/null while the device is opened, and the failure is the host's to tell.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    Saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (Saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (Saved < 0) return;
    dup2(Saved, STDERR_FILENO);
    close(Saved);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int Saved = -1;
};

}  // namespace

bool SdlAudioDevice::Open(int rate) {
  if (Device) return true;
  QuietStandardError quiet;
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
