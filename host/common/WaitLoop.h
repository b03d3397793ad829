// The wait every host runs while the program sleeps or waits for a key: each round a pending
// end signal ends the run, the host takes what came in (window events, terminal input, keys)
// and shows the display, and then rests until the next thing it has to do, never longer than
// its signal check, so that a signal that came just before a wait is seen in time.
#pragma once

#include <cstdint>
#include <limits>

constexpr int64_t kWaitForever = std::numeric_limits<int64_t>::max();

class WaitingHost {
 public:
  virtual int64_t NowMicros() = 0;
  // Events, input and the keys they give.
  virtual void TakeEvents() = 0;
  // Shows the display as due before the deadline; the moment the host must look again.
  virtual int64_t ShowForWait(int64_t deadline) = 0;
  // Sleeps until the moment or until something comes in.
  virtual void RestUntil(int64_t until) = 0;

 protected:
  ~WaitingHost() = default;
};

// Returns once emulated time reaches deadline, or (untilKey) once the keyboard buffer holds a
// key, whatever the deadline.
void RunWait(WaitingHost& host, int64_t deadline, bool untilKey, int64_t signalCheckMicros);
