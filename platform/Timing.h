// Time as the program sees it: blocking waits on the machine's clock (never a spin).
#pragma once

#include <cstdint>

// Blocks for the given number of milliseconds; 0 returns at once.
void SleepMilliseconds(uint16_t milliseconds);
