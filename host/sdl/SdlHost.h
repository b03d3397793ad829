// The window host: the emulated VGA in an SDL2 window, with SDL2 audio.
#pragma once

#include <memory>
#include <string>

#include "platform/pc/Host.h"

// Null with a message when no window can be opened.
std::unique_ptr<PcHost> CreateSdlHost(std::string& error);

// Whether SDL's video driver shows a window someone can see: SDL's offscreen and dummy drivers
// draw nowhere and count only when SDL_VIDEODRIVER (chosen, may be null) names them.
bool VideoDriverShows(const char* driver, const char* chosen);
