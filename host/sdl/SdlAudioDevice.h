// The audio output every host with sound uses (the window and the terminal): an SDL audio device at
// the sound kit's mixing rate whose callback pulls the mix from the emulated machine's sound (music
// and speaker).
#pragma once

#include <SDL.h>

class AudioDevice {
 public:
  AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  ~AudioDevice() { Close(); }

  // Opens the default output device at the rate (hertz), 16-bit stereo, and starts it; false
  // when there is no device.
  bool Open(int rate);
  void Close();

 private:
  static void Fill(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID Device = 0;
  bool SubsystemStarted = false;
};
