// The terminal host: the emulated VGA drawn in the terminal itself, for SSH and text consoles.
// Emulated time is the monotonic clock since the start (less the time spent waiting for a
// terminal too small to show the screen); every wait sleeps in poll on the keyboard, presenting
// frames at most 60 times a second (6 while only the Dac changes, as in a fade), and only the
// cells that changed are sent. The terminal is taken at the first wait (so the usage text and the
// refusals never flash a screen) and given back on every kind of end, with the final screen left
// on it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/common/AudioDevice.h"
#include "host/common/WaitLoop.h"
#include "host/terminal/TerminalCells.h"
#include "host/terminal/TerminalCodes.h"
#include "host/terminal/TerminalMode.h"
#include "host/terminal/TerminalPainter.h"
#include "platform/pc/Host.h"
#include "platform/pc/Render.h"

class TerminalHost : public PcHost, WaitingHost {
 public:
  explicit TerminalHost(ColourDepth depth);
  int64_t NowMicros() override;
  void SleepUntil(int64_t micros) override;
  void WaitForKey() override;
  void Poll() override { Service(); }
  void OnPortPoll() override;
  // Music plays on this machine's own audio device, as in the window; over SSH there is none
  // (the sound would play at the other end of the connection, not where the user sits).
  bool OpenAudio(int rate) override;
  void CloseAudio() override { Audio.Close(); }
  void Finish(int exitCode) override;

 private:
  int64_t MonotonicMicros() const;
  // What every wait does first: a pending signal ends the run, the terminal is taken (once),
  // resizes are seen to, keys are read and a frame goes out when one is due.
  void Service();
  void Take();
  void ReadSize();
  bool TooSmall() const;
  // Shows why nothing else is shown and waits, emulated time stopped, until the terminal grows.
  void WaitUntilLargeEnough();
  // Reads what the terminal sent; false when it has hung up.
  bool ReadInput(bool keep);
  void DeliverKeys();
  void PresentIfDue();
  void Present(int64_t now);
  // Sleeps in poll until input, a wake-up from a signal, or the moment (emulated time).
  void SleepInPoll(int64_t untilMicros);
  // The earliest moment something may have to be drawn or read: a frame held back by the rate
  // limit, a blink phase, the Esc timeout.
  int64_t NextDeadline(int64_t limit) const;
  // The shared wait loop's parts (host/common/WaitLoop.h).
  void TakeEvents() override { Service(); }
  int64_t ShowForWait(int64_t deadline) override { return NextDeadline(deadline); }
  void RestUntil(int64_t until) override { SleepInPoll(until); }
  void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));

  TerminalPainter Painter;
  int64_t StartMicros = 0, StoppedMicros = 0;
  bool Taken = false, Finished = false;
  AudioDevice Audio;
  TerminalSize Size;
  // Input not yet made into keys: the start of an escape sequence, waiting for the rest.
  std::string Pending;
  int64_t PendingSince = 0;
  // Frames.
  CellPicture Picture;
  int64_t NextFrameAt = 0, NextBlinkAt = 0;
  bool FrameHeld = false, FrameForced = true;
  Frame Graphics;
  DisplayInputs GraphicsState;    // what the last graphics picture was made from
  DisplayInputs CurrentGraphics;  // the display now (kept: no allocation a frame)
  std::string Output;
  // What the last frame sent was made from, and when it went: a change of the Dac alone (a fade)
  // is sent at a lower rate.
  DisplayInputs SentInputs, NowInputs;
  int64_t SentAt = std::numeric_limits<int64_t>::min() / 2;
  uint32_t PortPolls = 0;
  FILE* TraceFile = nullptr;
};

// Null with a message when standard input and output are not a usable terminal.
std::unique_ptr<PcHost> CreateTerminalHost(std::string& error);
