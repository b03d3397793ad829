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

// The printable keys of the main block by their unshifted character: shifted character, the
// Ctrl character (0: none) and the Alt scan code (0: enhanced service only).
struct MainKey {
  char Plain, Shifted;
  uint8_t Ctrl, AltScan;
};

const MainKey kMainKeys[] = {
    {'1', '!', 0, 0x78}, {'2', '@', 0, 0x79},    {'3', '#', 0, 0x7A},    {'4', '$', 0, 0x7B},
    {'5', '%', 0, 0x7C}, {'6', '^', 0x1E, 0x7D}, {'7', '&', 0, 0x7E},    {'8', '*', 0, 0x7F},
    {'9', '(', 0, 0x80}, {'0', ')', 0, 0x81},    {'-', '_', 0x1F, 0x82}, {'=', '+', 0, 0x83},
    {'[', '{', 0x1B, 0}, {']', '}', 0x1D, 0},    {';', ':', 0, 0},       {'\'', '"', 0, 0},
    {'`', '~', 0, 0},    {'\\', '|', 0x1C, 0},   {',', '<', 0, 0},       {'.', '>', 0, 0},
    {'/', '?', 0, 0},
};

// The grey cursor and paging keys: scan code and the Ctrl scan code (0: enhanced only).
struct GreyKey {
  SDL_Scancode Key;
  uint8_t ScanCode, CtrlScan;
};

const GreyKey kGreyKeys[] = {
    {SDL_SCANCODE_HOME, 0x47, 0x77},   {SDL_SCANCODE_UP, 0x48, 0},
    {SDL_SCANCODE_PAGEUP, 0x49, 0x84}, {SDL_SCANCODE_LEFT, 0x4B, 0x73},
    {SDL_SCANCODE_RIGHT, 0x4D, 0x74},  {SDL_SCANCODE_END, 0x4F, 0x75},
    {SDL_SCANCODE_DOWN, 0x50, 0},      {SDL_SCANCODE_PAGEDOWN, 0x51, 0x76},
    {SDL_SCANCODE_INSERT, 0x52, 0},    {SDL_SCANCODE_DELETE, 0x53, 0},
};

// The keypad's digit keys in KeypadKey order, with their scan codes and the Ctrl scan codes of
// their cursor functions.
const SDL_Scancode kKeypadKeys[11] = {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1,     SDL_SCANCODE_KP_2,
                                      SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_4,     SDL_SCANCODE_KP_5,
                                      SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7,     SDL_SCANCODE_KP_8,
                                      SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_PERIOD};
const uint8_t kKeypadScan[11] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x53};
const uint8_t kKeypadCtrlScan[11] = {0, 0x75, 0, 0x76, 0x73, 0, 0x74, 0x77, 0, 0x84, 0};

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
  if (ctrl) return kKeypadCtrlScan[index] ? Keystroke(0, kKeypadCtrlScan[index]) : WindowKey{};
  if (!shift) return ForPc(PcKey::Keypad(static_cast<KeypadKey>(index)));
  // Shift turns the keypad the other way round.
  if (!numLock) return Keystroke(index == 10 ? '.' : '0' + index, kKeypadScan[index]);
  if (index == 5) return {};
  return Keystroke(0, kKeypadScan[index]);
}

}  // namespace

WindowKey MapKeyDown(const HostKeyEvent& event, bool numLock, AltKeypadEntry& entry) {
  const bool shift = event.Modifiers & KMOD_SHIFT;
  const bool ctrl = event.Modifiers & KMOD_CTRL;
  const bool alt = event.Modifiers & KMOD_ALT;
  const bool caps = event.Modifiers & KMOD_CAPS;
  const SDL_Scancode key = event.Scancode;

  // Keys that act at once, not stored: never repeated.
  switch (key) {
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      if (!event.Repeat) entry = {};  // a new Alt entry begins
      return {};
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return event.Repeat ? WindowKey{} : ForPc(PcKey::NumLock());
    case SDL_SCANCODE_PRINTSCREEN:
      if (alt) return {};  // System Request
      if (ctrl) return Keystroke(0, 0x72);
      return event.Repeat ? WindowKey{} : ForPc(PcKey::PrintScreen());
    case SDL_SCANCODE_PAUSE:
    case SDL_SCANCODE_SCROLLLOCK:
      return ctrl && !event.Repeat ? ForPc(PcKey::CtrlBreak()) : WindowKey{};
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      if (alt) return event.Repeat ? WindowKey{} : WindowKey{WindowKey::Kind::ToggleFullScreen};
      return Keystroke(ctrl ? 0x0A : 0x0D, 0x1C);
    default:
      break;
  }
  if (int index = KeypadIndex(key); index >= 0) {
    return KeypadKeyDown(index, shift, ctrl, alt, numLock, entry);
  }
  for (const GreyKey& g : kGreyKeys) {
    if (g.Key != key) continue;
    if (alt) return {};
    if (ctrl) return g.CtrlScan ? Keystroke(0, g.CtrlScan) : WindowKey{};
    return Keystroke(0, g.ScanCode);
  }
  if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) {
    int n = key - SDL_SCANCODE_F1;
    if (alt) return Keystroke(0, 0x68 + n);
    if (ctrl) return Keystroke(0, 0x5E + n);
    if (shift) return Keystroke(0, 0x54 + n);
    return Keystroke(0, 0x3B + n);
  }
  switch (key) {
    case SDL_SCANCODE_ESCAPE:
      return alt ? WindowKey{} : Keystroke(0x1B, 0x01);
    case SDL_SCANCODE_BACKSPACE:
      if (alt) return {};
      return Keystroke(ctrl ? 0x7F : 0x08, 0x0E);
    case SDL_SCANCODE_TAB:
      if (alt || ctrl) return {};
      return shift ? Keystroke(0, 0x0F) : Keystroke(0x09, 0x0F);
    case SDL_SCANCODE_SPACE:
      return Keystroke(' ', 0x39);
    case SDL_SCANCODE_KP_DIVIDE:
      return alt || ctrl ? WindowKey{} : Keystroke('/', 0x35);
    case SDL_SCANCODE_KP_MULTIPLY:
      return alt || ctrl ? WindowKey{} : Keystroke('*', 0x37);
    case SDL_SCANCODE_KP_MINUS:
      return alt || ctrl ? WindowKey{} : Keystroke('-', 0x4A);
    case SDL_SCANCODE_KP_PLUS:
      return alt || ctrl ? WindowKey{} : Keystroke('+', 0x4E);
    default:
      break;
  }
  // Letters and the printable main keys by what the layout gives.
  SDL_Keycode symbol = event.Symbol;
  if (symbol >= 'a' && symbol <= 'z') {
    uint8_t scan = MainKeyScanCode(static_cast<uint8_t>(symbol));
    if (alt && ctrl) return {};
    if (alt) return Keystroke(0, scan);
    if (ctrl) return Keystroke(static_cast<uint8_t>(symbol - 'a' + 1), scan);
    bool upper = shift != caps;
    return Keystroke(static_cast<uint8_t>(upper ? symbol - 'a' + 'A' : symbol), scan);
  }
  for (const MainKey& m : kMainKeys) {
    if (symbol != m.Plain) continue;
    uint8_t scan = MainKeyScanCode(static_cast<uint8_t>(m.Plain));
    if (alt && ctrl) return {};
    if (alt) return m.AltScan ? Keystroke(0, m.AltScan) : WindowKey{};
    if (ctrl) {
      if (m.Plain == '2') return Keystroke(0, 0x03);
      return m.Ctrl ? Keystroke(m.Ctrl, scan) : WindowKey{};
    }
    return Keystroke(static_cast<uint8_t>(shift ? m.Shifted : m.Plain), scan);
  }
  return {};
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
