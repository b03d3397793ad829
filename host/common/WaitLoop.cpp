// The hosts' wait loop.
#include "host/common/WaitLoop.h"

#include <algorithm>

#include "platform/pc/Pc.h"
#include "platform/pc/Signals.h"

// Input is taken before the key test and the display shown before the deadline test, so even a
// wait whose deadline has passed does both once.
void RunWait(WaitingHost& host, int64_t deadline, bool untilKey, int64_t signalCheckMicros) {
  if (untilKey) deadline = kWaitForever;
  for (;;) {
    EndIfSignalled();
    host.TakeEvents();
    if (untilKey && !KeyBufferEmpty()) return;
    int64_t wake = host.ShowForWait(deadline);
    int64_t now = host.NowMicros();
    if (!untilKey && now >= deadline) return;
    host.RestUntil(std::min({wake, deadline, now + signalCheckMicros}));
  }
}
