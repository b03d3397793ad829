// The keyboard BIOS's key table, the one every host turns its keys into keystrokes with: the
// keystroke (character and scan code) the BIOS stores for a named key or a main-block key with
// Shift, Ctrl and Alt, the keypad's scan codes, and the headless host's names for the keys.
//
// Which keys are stored: the program reads keys with the standard read service (int 16h
// AH=00h), which gives only the keystrokes of the 84-key keyboard; the keystrokes that only
// the enhanced keyboard makes (F11, F12, Ctrl+Up, Ctrl+Down, Ctrl+Ins, Ctrl+Del, Ctrl+Tab,
// Alt with a grey key, Esc, Backspace, Tab, Enter or a punctuation key, Ctrl or Alt with the
// keypad's / * - +) are ones that service discards. So no host stores them: a key the table
// marks as none is a key the program would never see.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc/PcKey.h"

// The keys outside the main block's printable keys, by name.
enum class BiosKey {
  Esc,
  Enter,
  Backspace,
  Tab,
  Space,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  KeypadSlash,
  KeypadStar,
  KeypadMinus,
  KeypadPlus,
  Count
};

// Held modifiers; the BIOS ranks them Alt, then Ctrl, then Shift. CapsLock turns the letters'
// case only.
struct KeyModifiers {
  bool Shift = false, Ctrl = false, Alt = false, CapsLock = false;
};

// The keystroke stored for the key, or false when the standard read service gives none.
bool BiosKeystroke(BiosKey key, KeyModifiers modifiers, PcKey& keystroke);
// The same for a printable main-block key by its unshifted character on the US layout ('a',
// '1', '[' ...); false for a character no main-block key types unshifted.
bool MainKeystroke(uint8_t plain, KeyModifiers modifiers, PcKey& keystroke);
// The main-block key that types the character (with or without Shift): its unshifted character
// and whether Shift is needed; false when no main-block key types it.
bool MainKeyOf(uint8_t character, uint8_t& plain, bool& shift);
// The scan code of the main-block key that types the character (0: none).
uint8_t MainKeyScanCode(uint8_t character);

// The keypad's digit and dot keys: their scan code, and the scan code of their cursor function
// with Ctrl (0: none).
uint8_t KeypadScanCode(KeypadKey key);
uint8_t KeypadCtrlScanCode(KeypadKey key);

// The key's name in LUMIVOX_KEYS ("Up", "PgDn", "F1" ...), and the key of a name.
const char* BiosKeyName(BiosKey key);
bool BiosKeyByName(std::string_view name, BiosKey& key);
