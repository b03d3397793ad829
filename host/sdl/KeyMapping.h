// SDL key events as the PC keyboard BIOS turns keys into keystrokes (character and scan code),
// the way its standard read service gives them: grey cursor and paging keys as extended keys,
// Shift, Ctrl and Alt combinations, the keypad by the emulated NumLock state and the keys that
// act at once (NumLock, Print Screen, Ctrl+Break). Alt+Enter belongs to the window. The keystrokes
// are those of the BIOS table (platform/pc/BiosKeys.h), which every host shares: keys only the
// enhanced read service would give (F11, Alt+cursor keys and such) are not stored. A pure
// function, so that the table can be tested.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/pc/PcKey.h"

struct HostKeyEvent {
  SDL_Scancode Scancode = SDL_SCANCODE_UNKNOWN;  // the key's position (grey keys, keypad)
  SDL_Keycode Symbol = SDLK_UNKNOWN;             // what the layout prints on it (letters)
  uint16_t Modifiers = KMOD_NONE;
  bool Repeat = false;  // a typematic repeat of a held key
};

// What a key in the window does: nothing, a key for the emulated PC, or the window's own
// full-screen switch (Alt+Enter) or screenshot (Alt+Print Screen), which the PC never sees.
struct WindowKey {
// The kind Pc is named for where the key goes; it is no use of the machine record Pc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
  enum class Kind { None, Pc, ToggleFullScreen, Screenshot };
#pragma GCC diagnostic pop
  Kind Type = Kind::None;
  PcKey Key = {};  // Pc
};

// Digits typed on the keypad while Alt is held; releasing Alt stores the character of that
// decimal value (modulo 256), as the BIOS does.
struct AltKeypadEntry {
  bool Active = false;
  uint8_t Value = 0;
};

// A key pressed or repeated; numLock is the emulated NumLock flag.
WindowKey MapKeyDown(const HostKeyEvent& event, bool numLock, AltKeypadEntry& entry);
// A key released: only the release of Alt after keypad digits gives a keystroke.
WindowKey MapKeyUp(const HostKeyEvent& event, AltKeypadEntry& entry);
