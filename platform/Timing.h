// Time as the program sees it: blocking waits on the machine's clock (never a spin).
#pragma once

#include <cstdint>

// Blocks for the given number of milliseconds; 0 returns at once.
void SleepMilliseconds(uint16_t milliseconds);
// Milliseconds since the machine started, on the same clock as the retraces and ticks.
uint64_t ElapsedMilliseconds();
