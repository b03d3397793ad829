// Key events of a window or a page, free of any toolkit, as the PC keyboard BIOS turns keys into
// keystrokes (character and scan code), the way its standard read service gives them: grey
// cursor and paging keys as extended keys, Shift, Ctrl and Alt combinations, the keypad by the
// emulated NumLock state and the keys that act at once (NumLock, Print Screen, Ctrl+Break).
// Alt+Enter belongs to the window. The keystrokes are those of the BIOS table
// (platform/pc/BiosKeys.h), which every host shares: keys only the enhanced read service would
// give (F11, Alt+cursor keys and such) are not stored. A pure function, so that the table can be
// tested.
#pragma once

#include <cstdint>

#include "platform/pc/PcKey.h"

// A key by its place on the keyboard, named as a browser's KeyboardEvent.code names it and
// numbered by its USB usage, which SDL's scan codes are too: the window casts its scan code, the
// page looks its code up by name.
// clang-format off
enum class KeyPlace : uint16_t {
  None = 0,
  KeyA = 4, KeyB, KeyC, KeyD, KeyE, KeyF, KeyG, KeyH, KeyI, KeyJ, KeyK, KeyL, KeyM, KeyN, KeyO,
  KeyP, KeyQ, KeyR, KeyS, KeyT, KeyU, KeyV, KeyW, KeyX, KeyY, KeyZ,
  Digit1 = 30, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
  Enter = 40, Escape, Backspace, Tab, Space, Minus, Equal, BracketLeft, BracketRight, Backslash,
  Semicolon = 51, Quote, Backquote, Comma, Period, Slash, CapsLock,
  F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  PrintScreen = 70, ScrollLock, Pause, Insert, Home, PageUp, Delete, End, PageDown,
  ArrowRight = 79, ArrowLeft, ArrowDown, ArrowUp,
  NumLock = 83, NumpadDivide, NumpadMultiply, NumpadSubtract, NumpadAdd, NumpadEnter,
  Numpad1 = 89, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9, Numpad0,
  NumpadDecimal = 99, IntlBackslash,
  ControlLeft = 224, ShiftLeft, AltLeft, MetaLeft, ControlRight, ShiftRight, AltRight,
};
// clang-format on

// The modifiers held with a key.
enum KeyModifier : uint8_t { kKeyShift = 1, kKeyCtrl = 2, kKeyAlt = 4, kKeyCapsLock = 8 };

struct HostKeyEvent {
  KeyPlace Place = KeyPlace::None;  // the key's position (grey keys, keypad)
  uint32_t Symbol = 0;              // the character the layout prints on it (letters), 0 for none
  uint8_t Modifiers = 0;            // KeyModifier bits
  bool Repeat = false;              // a typematic repeat of a held key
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
