// Handing a host's key to the emulated keyboard, the same for every host.
#pragma once

#include "platform/pc/PcKey.h"

// The key reaches the keyboard as if typed; a keystroke that finds the buffer full is dropped,
// as the BIOS drops it.
void DeliverKey(const PcKey& key);
