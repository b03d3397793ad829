// Browser key events as the window host's key table reads them: a KeyboardEvent's code (the
// key's position, the same USB usage names SDL's scan codes follow) and key (what the layout
// prints on it) become the window's HostKeyEvent, so that the page and the window turn keys
// into BIOS keystrokes through one table (host/sdl/KeyMapping.h).
#pragma once

#include <string>

#include "host/sdl/KeyMapping.h"

// The modifier bits the page passes with each event.
enum DomModifier { kDomShift = 1, kDomCtrl = 2, kDomAlt = 4, kDomCapsLock = 8 };

// False when the code names no key the PC keyboard has.
bool MapDomKey(const std::string& code, const std::string& key, int modifiers, bool repeat,
               HostKeyEvent& event);
