// Browser key events as the hosts' key table reads them: a KeyboardEvent's code (the key's
// position, which KeyPlace is named after) and key (what the layout prints on it) become a
// HostKeyEvent, so that the page and the window turn keys into BIOS keystrokes through one
// table (host/common/KeyEvents.h).
#pragma once

#include <string>

#include "host/common/KeyEvents.h"

// The modifier bits the page passes with each event.
enum DomModifier { kDomShift = 1, kDomCtrl = 2, kDomAlt = 4, kDomCapsLock = 8 };

// False when the code names no key the PC keyboard has.
bool MapDomKey(const std::string& code, const std::string& key, int modifiers, bool repeat,
               HostKeyEvent& event);
