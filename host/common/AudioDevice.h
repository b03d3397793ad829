// The audio output: an SDL audio device at the sound kit's mixing rate whose callback pulls the
// mix from the emulated machine's sound (music and speaker).
#pragma once

#include <SDL.h>

class SdlAudio {
 public:
  SdlAudio() = default;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  ~SdlAudio() { Close(); }

  // Opens the default output device at the rate (hertz), 16-bit stereo, and starts it; false
  // when there is no device.
  bool Open(int rate);
  void Close();

 private:
  static void Fill(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID Device = 0;
  bool SubsystemStarted = false;
};
