// The audio output of the terminal host: the SDL audio device of the SDL module
// (host/common/SdlModule.h), loaded only when sound is to play.
#pragma once

class AudioDevice {
 public:
  AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  ~AudioDevice() { Close(); }

  // Opens the default output device at the rate (hertz), 16-bit stereo, and starts it; false
  // when there is no device (or no module to reach one through).
  bool Open(int rate);
  void Close();

 private:
  void* Device = nullptr;
};
