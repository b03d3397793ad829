// The narrow interface between the emulated PC and the back end that shows it: the host tells
// the time, blocks the program's waits (pumping its own events meanwhile), feeds keys, and
// finishes the run. One host is attached for the whole run.
#pragma once

#include <cstdint>

class PcHost {
 public:
  virtual ~PcHost() = default;
  // Emulated time in microseconds since the machine started.
  virtual int64_t NowMicros() = 0;
  // Blocks until emulated time reaches the given moment.
  virtual void SleepUntil(int64_t micros) = 0;
  // Blocks until the keyboard buffer holds a key.
  virtual void WaitForKey() = 0;
  // Handles pending events without blocking (keys typed while the program tests the buffer).
  virtual void Poll() = 0;
  // The program read a status port in a polling loop: a moment of machine time passes.
  virtual void OnPortPoll() = 0;
  // A fade-in ended: the screen is shown whole.
  virtual void OnScreenComplete() {}
  // The machine's own Print Screen handler ran (interrupt 5 with no guard in place).
  virtual void OnPrintScreen() {}
  // Audio. The sound kit asks the host for an output device at a mixing rate (hertz); the host
  // then pulls the mix (MixAudio, platform/pc/Audio.h) from its own audio thread or, on a
  // virtual clock, as time advances. False: there is no device, so there is no sound card.
  virtual bool OpenAudio(int rate) {
    (void)rate;
    return false;
  }
  virtual void CloseAudio() {}
  // A file is about to be opened by this name (as the program gives it): a host whose files
  // arrive while the program runs (the page fetches the collection meanwhile) waits here until
  // that file is there, or known to be missing.
  virtual void AwaitFile(const char* name) { (void)name; }
  // The program is ending with this exit code: show or write the final screen, give back the
  // terminal, close windows. Called once, after the exit actions.
  virtual void Finish(int exitCode) = 0;
};

void AttachHost(PcHost* host);
PcHost& Host();
