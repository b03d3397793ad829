// The keyboard BIOS's keystroke table for the keys a window delivers.
#include "host/sdl/KeyMapping.h"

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
  SDL_Scancode Place;
  BiosKey Key;
};

const PlacedKey kPlacedKeys[] = {
    {SDL_SCANCODE_ESCAPE, BiosKey::Esc},
    {SDL_SCANCODE_BACKSPACE, BiosKey::Backspace},
    {SDL_SCANCODE_TAB, BiosKey::Tab},
    {SDL_SCANCODE_SPACE, BiosKey::Space},
    {SDL_SCANCODE_UP, BiosKey::Up},
    {SDL_SCANCODE_DOWN, BiosKey::Down},
    {SDL_SCANCODE_LEFT, BiosKey::Left},
    {SDL_SCANCODE_RIGHT, BiosKey::Right},
    {SDL_SCANCODE_HOME, BiosKey::Home},
    {SDL_SCANCODE_END, BiosKey::End},
    {SDL_SCANCODE_PAGEUP, BiosKey::PgUp},
    {SDL_SCANCODE_PAGEDOWN, BiosKey::PgDn},
    {SDL_SCANCODE_INSERT, BiosKey::Ins},
    {SDL_SCANCODE_DELETE, BiosKey::Del},
    {SDL_SCANCODE_F1, BiosKey::F1},
    {SDL_SCANCODE_F2, BiosKey::F2},
    {SDL_SCANCODE_F3, BiosKey::F3},
    {SDL_SCANCODE_F4, BiosKey::F4},
    {SDL_SCANCODE_F5, BiosKey::F5},
    {SDL_SCANCODE_F6, BiosKey::F6},
    {SDL_SCANCODE_F7, BiosKey::F7},
    {SDL_SCANCODE_F8, BiosKey::F8},
    {SDL_SCANCODE_F9, BiosKey::F9},
    {SDL_SCANCODE_F10, BiosKey::F10},
    {SDL_SCANCODE_F11, BiosKey::F11},
    {SDL_SCANCODE_F12, BiosKey::F12},
    {SDL_SCANCODE_KP_DIVIDE, BiosKey::KeypadSlash},
    {SDL_SCANCODE_KP_MULTIPLY, BiosKey::KeypadStar},
    {SDL_SCANCODE_KP_MINUS, BiosKey::KeypadMinus},
    {SDL_SCANCODE_KP_PLUS, BiosKey::KeypadPlus},
};

WindowKey FromTable(bool stored, const PcKey& key) {
  return stored ? ForPc(key) : WindowKey{};
}

// The keypad's digit keys in KeypadKey order.
const SDL_Scancode kKeypadKeys[11] = {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1,     SDL_SCANCODE_KP_2,
                                      SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_4,     SDL_SCANCODE_KP_5,
                                      SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7,     SDL_SCANCODE_KP_8,
                                      SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_PERIOD};

int KeypadIndex(SDL_Scancode key) {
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
  const bool shift = event.Modifiers & KMOD_SHIFT;
  const bool ctrl = event.Modifiers & KMOD_CTRL;
  const bool alt = event.Modifiers & KMOD_ALT;
  const bool caps = event.Modifiers & KMOD_CAPS;
  const SDL_Scancode key = event.Scancode;

  PcKey stored;
  // Keys that act at once, not stored: never repeated.
  switch (key) {
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      if (!event.Repeat) entry = {};  // a new Alt entry begins
      return {};
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return event.Repeat ? WindowKey{} : ForPc(PcKey::NumLock());
    case SDL_SCANCODE_PRINTSCREEN:
      // Alt+Print Screen is the PC's System Request, which nothing here reads: the window's own
      // screenshot, which works whatever the program does with Print Screen.
      if (alt) return event.Repeat ? WindowKey{} : WindowKey{WindowKey::Kind::Screenshot};
      if (ctrl) return Keystroke(0, 0x72);
      return event.Repeat ? WindowKey{} : ForPc(PcKey::PrintScreen());
    case SDL_SCANCODE_PAUSE:
    case SDL_SCANCODE_SCROLLLOCK:
      return ctrl && !event.Repeat ? ForPc(PcKey::CtrlBreak()) : WindowKey{};
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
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
  SDL_Keycode symbol = event.Symbol;
  if (symbol <= 0 || symbol > 126) return {};
  return FromTable(MainKeystroke(static_cast<uint8_t>(symbol), modifiers, stored), stored);
}

WindowKey MapKeyUp(const HostKeyEvent& event, AltKeypadEntry& entry) {
  if (event.Scancode != SDL_SCANCODE_LALT && event.Scancode != SDL_SCANCODE_RALT) return {};
  bool typed = entry.Active;
  uint8_t value = entry.Value;
  entry = {};
  // A value of 0 stores nothing, as on the BIOS.
  if (!typed || value == 0) return {};
  return Keystroke(value, 0);
}
