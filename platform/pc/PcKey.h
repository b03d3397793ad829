// A key as the emulated PC receives it, whichever host read it: a keystroke that the keyboard
// BIOS stores (character and scan code), a keypad key that the emulated NumLock flag reads as a
// digit or a cursor key, or one of the keys that act at once (NumLock, Print Screen,
// Ctrl+Break). DeliverKey hands it to the keyboard.
#pragma once

#include <cstdint>

#include "platform/pc/Pc.h"

struct PcKey {
  enum class Kind { Keystroke, Keypad, NumLock, PrintScreen, CtrlBreak };
  Kind Type = Kind::Keystroke;
  uint8_t Character = 0, ScanCode = 0;  // Keystroke
  KeypadKey Pad = KeypadKey::K0;        // Keypad

  static PcKey Keystroke(uint8_t character, uint8_t scanCode) {
    return {Kind::Keystroke, character, scanCode};
  }
  static PcKey Keypad(KeypadKey pad) { return {Kind::Keypad, 0, 0, pad}; }
  static PcKey NumLock() { return {Kind::NumLock}; }
  static PcKey PrintScreen() { return {Kind::PrintScreen}; }
  static PcKey CtrlBreak() { return {Kind::CtrlBreak}; }
  bool operator==(const PcKey&) const = default;
};

// The key reaches the keyboard as if typed, the same for every host; a keystroke that finds the
// buffer full is dropped, as the BIOS drops it (Keyboard.cpp).
void DeliverKey(const PcKey& key);
