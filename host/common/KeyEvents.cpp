// The keyboard BIOS's keystroke table for the keys a window or a page delivers.
#include "host/common/KeyEvents.h"

#include "platform/pc/BiosKeys.h"

namespace {

WindowKey ForPc(const PcKey& key) {
  return {WindowKey::Kind::Pc, key};
}

WindowKey Keystroke(uint8_t character, uint8_t scanCode) {
  return ForPc(PcKey::Keystroke(character, scanCode));
}

// The keys of the BIOS table by their place on the keyboard.
struct PlacedKey {
  KeyPlace Place;
  BiosKey Key;
};

const PlacedKey kPlacedKeys[] = {
    {KeyPlace::Escape, BiosKey::Esc},
    {KeyPlace::Backspace, BiosKey::Backspace},
    {KeyPlace::Tab, BiosKey::Tab},
    {KeyPlace::Space, BiosKey::Space},
    {KeyPlace::ArrowUp, BiosKey::Up},
    {KeyPlace::ArrowDown, BiosKey::Down},
    {KeyPlace::ArrowLeft, BiosKey::Left},
    {KeyPlace::ArrowRight, BiosKey::Right},
    {KeyPlace::Home, BiosKey::Home},
    {KeyPlace::End, BiosKey::End},
    {KeyPlace::PageUp, BiosKey::PgUp},
    {KeyPlace::PageDown, BiosKey::PgDn},
    {KeyPlace::Insert, BiosKey::Ins},
    {KeyPlace::Delete, BiosKey::Del},
    {KeyPlace::F1, BiosKey::F1},
    {KeyPlace::F2, BiosKey::F2},
    {KeyPlace::F3, BiosKey::F3},
    {KeyPlace::F4, BiosKey::F4},
    {KeyPlace::F5, BiosKey::F5},
    {KeyPlace::F6, BiosKey::F6},
    {KeyPlace::F7, BiosKey::F7},
    {KeyPlace::F8, BiosKey::F8},
    {KeyPlace::F9, BiosKey::F9},
    {KeyPlace::F10, BiosKey::F10},
    {KeyPlace::F11, BiosKey::F11},
    {KeyPlace::F12, BiosKey::F12},
    {KeyPlace::NumpadDivide, BiosKey::KeypadSlash},
    {KeyPlace::NumpadMultiply, BiosKey::KeypadStar},
    {KeyPlace::NumpadSubtract, BiosKey::KeypadMinus},
    {KeyPlace::NumpadAdd, BiosKey::KeypadPlus},
};

WindowKey FromTable(bool stored, const PcKey& key) {
  return stored ? ForPc(key) : WindowKey{};
}

// The keypad's digit keys in KeypadKey order.
const KeyPlace kKeypadKeys[11] = {KeyPlace::Numpad0, KeyPlace::Numpad1,      KeyPlace::Numpad2,
                                  KeyPlace::Numpad3, KeyPlace::Numpad4,      KeyPlace::Numpad5,
                                  KeyPlace::Numpad6, KeyPlace::Numpad7,      KeyPlace::Numpad8,
                                  KeyPlace::Numpad9, KeyPlace::NumpadDecimal};

int KeypadIndex(KeyPlace key) {
  for (int i = 0; i < 11; ++i) {
    if (kKeypadKeys[i] == key) return i;
  }
  return -1;
}

WindowKey KeypadKeyDown(int index, bool shift, bool ctrl, bool alt, bool numLock,
                        AltKeypadEntry& entry) {
  if (alt) {
    if (ctrl || index == 10) return {};
    entry.Active = true;
    entry.Value = static_cast<uint8_t>(entry.Value * 10 + index);
    return {};
  }
  const KeypadKey pad = static_cast<KeypadKey>(index);
  if (ctrl) return KeypadCtrlScanCode(pad) ? Keystroke(0, KeypadCtrlScanCode(pad)) : WindowKey{};
  if (!shift) return ForPc(PcKey::Keypad(pad));
  // Shift turns the keypad the other way round.
  if (!numLock) return Keystroke(index == 10 ? '.' : '0' + index, KeypadScanCode(pad));
  if (index == 5) return {};
  return Keystroke(0, KeypadScanCode(pad));
}

}  // namespace

WindowKey MapKeyDown(const HostKeyEvent& event, bool numLock, AltKeypadEntry& entry) {
  const bool shift = event.Modifiers & kKeyShift;
  const bool ctrl = event.Modifiers & kKeyCtrl;
  const bool alt = event.Modifiers & kKeyAlt;
  const bool caps = event.Modifiers & kKeyCapsLock;
  const KeyPlace key = event.Place;

  PcKey stored;
  // Keys that act at once, not stored: never repeated.
  switch (key) {
    case KeyPlace::AltLeft:
    case KeyPlace::AltRight:
      if (!event.Repeat) entry = {};  // a new Alt entry begins
      return {};
    case KeyPlace::NumLock:
      return event.Repeat ? WindowKey{} : ForPc(PcKey::NumLock());
    case KeyPlace::PrintScreen:
      // Alt+Print Screen is the PC's System Request, which nothing here reads: the window's own
      // screenshot, which works whatever the program does with Print Screen.
      if (alt) return event.Repeat ? WindowKey{} : WindowKey{WindowKey::Kind::Screenshot};
      if (ctrl) return Keystroke(0, 0x72);
      return event.Repeat ? WindowKey{} : ForPc(PcKey::PrintScreen());
    case KeyPlace::Pause:
    case KeyPlace::ScrollLock:
      return ctrl && !event.Repeat ? ForPc(PcKey::CtrlBreak()) : WindowKey{};
    case KeyPlace::Enter:
    case KeyPlace::NumpadEnter:
      if (alt) return event.Repeat ? WindowKey{} : WindowKey{WindowKey::Kind::ToggleFullScreen};
      return FromTable(BiosKeystroke(BiosKey::Enter, {shift, ctrl, alt, caps}, stored), stored);
    default:
      break;
  }
  if (int index = KeypadIndex(key); index >= 0) {
    return KeypadKeyDown(index, shift, ctrl, alt, numLock, entry);
  }
  const KeyModifiers modifiers{shift, ctrl, alt, caps};
  for (const PlacedKey& k : kPlacedKeys) {
    if (k.Place == key) return FromTable(BiosKeystroke(k.Key, modifiers, stored), stored);
  }
  // Letters and the printable main keys by what the layout gives.
  uint32_t symbol = event.Symbol;
  if (symbol <= 0 || symbol > 126) return {};
  return FromTable(MainKeystroke(static_cast<uint8_t>(symbol), modifiers, stored), stored);
}

WindowKey MapKeyUp(const HostKeyEvent& event, AltKeypadEntry& entry) {
  if (event.Place != KeyPlace::AltLeft && event.Place != KeyPlace::AltRight) return {};
  bool typed = entry.Active;
  uint8_t value = entry.Value;
  entry = {};
  // A value of 0 stores nothing, as on the BIOS.
  if (!typed || value == 0) return {};
  return Keystroke(value, 0);
}
