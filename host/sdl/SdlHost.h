// The window host: the emulated VGA in an SDL2 window, with SDL2 audio.
#pragma once

#include <memory>
#include <string>

#include "platform/pc/Host.h"

// Null with a message when no window can be opened.
std::unique_ptr<PcHost> CreateSdlHost(std::string& error);
