// The audio output of the hosts with sound: an SDL audio device at the sound kit's mixing rate
// whose callback pulls the mix from the emulated machine's sound (music and speaker). The window
// uses it directly; the terminal through the loaded SDL module (host/common/SdlModule.h).
#pragma once

#include <SDL.h>

class SdlAudioDevice {
 public:
  SdlAudioDevice() = default;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
  ~SdlAudioDevice() { Close(); }

  // Opens the default output device at the rate (hertz), 16-bit stereo, and starts it; false
  // when there is no device.
  bool Open(int rate);
  void Close();

 private:
  static void Fill(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID Device = 0;
  bool SubsystemStarted = false;
};
