// The KeyboardEvent.code names of the PC keyboard's keys and their SDL scan codes.
#include "host/web/DomKeys.h"

namespace {

// Turns a browser key event into the HostKeyEvent that WebKeyEvent hands on to MapKeyDown or
// MapKeyUp. Modifiers and repeat are copied first, then the code is resolved in one of two ways:
// letters are computed from the code's last character, other keys are looked up in a constant
// table. Only letters take the layout's character into account. No state is kept between calls.
struct DomCode {
  const char* Code;
  SDL_Scancode Scancode;
  char Symbol;  // the unshifted character of the US layout (0: none)
};

// Letters are absent because MapDomKey computes them. Shift, Ctrl and Caps Lock have no row
// either, so their own key events are refused and they count only as modifier bits on other keys.
const DomCode kCodes[] = {
    {"Escape", SDL_SCANCODE_ESCAPE, 0},
    {"Backquote", SDL_SCANCODE_GRAVE, '`'},
    {"Digit1", SDL_SCANCODE_1, '1'},
    {"Digit2", SDL_SCANCODE_2, '2'},
    {"Digit3", SDL_SCANCODE_3, '3'},
    {"Digit4", SDL_SCANCODE_4, '4'},
    {"Digit5", SDL_SCANCODE_5, '5'},
    {"Digit6", SDL_SCANCODE_6, '6'},
    {"Digit7", SDL_SCANCODE_7, '7'},
    {"Digit8", SDL_SCANCODE_8, '8'},
    {"Digit9", SDL_SCANCODE_9, '9'},
    {"Digit0", SDL_SCANCODE_0, '0'},
    {"Minus", SDL_SCANCODE_MINUS, '-'},
    {"Equal", SDL_SCANCODE_EQUALS, '='},
    {"Backspace", SDL_SCANCODE_BACKSPACE, 0},
    {"Tab", SDL_SCANCODE_TAB, 0},
    {"BracketLeft", SDL_SCANCODE_LEFTBRACKET, '['},
    {"BracketRight", SDL_SCANCODE_RIGHTBRACKET, ']'},
    {"Backslash", SDL_SCANCODE_BACKSLASH, '\\'},
    {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH, '\\'},
    {"Semicolon", SDL_SCANCODE_SEMICOLON, ';'},
    {"Quote", SDL_SCANCODE_APOSTROPHE, '\''},
    {"Enter", SDL_SCANCODE_RETURN, 0},
    {"Comma", SDL_SCANCODE_COMMA, ','},
    {"Period", SDL_SCANCODE_PERIOD, '.'},
    {"Slash", SDL_SCANCODE_SLASH, '/'},
    {"Space", SDL_SCANCODE_SPACE, 0},
    {"AltLeft", SDL_SCANCODE_LALT, 0},
    {"AltRight", SDL_SCANCODE_RALT, 0},
    {"F1", SDL_SCANCODE_F1, 0},
    {"F2", SDL_SCANCODE_F2, 0},
    {"F3", SDL_SCANCODE_F3, 0},
    {"F4", SDL_SCANCODE_F4, 0},
    {"F5", SDL_SCANCODE_F5, 0},
    {"F6", SDL_SCANCODE_F6, 0},
    {"F7", SDL_SCANCODE_F7, 0},
    {"F8", SDL_SCANCODE_F8, 0},
    {"F9", SDL_SCANCODE_F9, 0},
    {"F10", SDL_SCANCODE_F10, 0},
    {"PrintScreen", SDL_SCANCODE_PRINTSCREEN, 0},
    {"ScrollLock", SDL_SCANCODE_SCROLLLOCK, 0},
    {"Pause", SDL_SCANCODE_PAUSE, 0},
    {"Insert", SDL_SCANCODE_INSERT, 0},
    {"Home", SDL_SCANCODE_HOME, 0},
    {"PageUp", SDL_SCANCODE_PAGEUP, 0},
    {"Delete", SDL_SCANCODE_DELETE, 0},
    {"End", SDL_SCANCODE_END, 0},
    {"PageDown", SDL_SCANCODE_PAGEDOWN, 0},
    {"ArrowRight", SDL_SCANCODE_RIGHT, 0},
    {"ArrowLeft", SDL_SCANCODE_LEFT, 0},
    {"ArrowDown", SDL_SCANCODE_DOWN, 0},
    {"ArrowUp", SDL_SCANCODE_UP, 0},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR, 0},
    {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE, 0},
    {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY, 0},
    {"NumpadSubtract", SDL_SCANCODE_KP_MINUS, 0},
    {"NumpadAdd", SDL_SCANCODE_KP_PLUS, 0},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER, 0},
    {"Numpad1", SDL_SCANCODE_KP_1, 0},
    {"Numpad2", SDL_SCANCODE_KP_2, 0},
    {"Numpad3", SDL_SCANCODE_KP_3, 0},
    {"Numpad4", SDL_SCANCODE_KP_4, 0},
    {"Numpad5", SDL_SCANCODE_KP_5, 0},
    {"Numpad6", SDL_SCANCODE_KP_6, 0},
    {"Numpad7", SDL_SCANCODE_KP_7, 0},
    {"Numpad8", SDL_SCANCODE_KP_8, 0},
    {"Numpad9", SDL_SCANCODE_KP_9, 0},
    {"Numpad0", SDL_SCANCODE_KP_0, 0},
    {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD, 0},
};

}  // namespace

// The event is overwritten even when the result is false: it then holds the modifiers and repeat
// but no key, so callers must check the result first.
bool MapDomKey(const std::string& code, const std::string& key, int modifiers, bool repeat,
               HostKeyEvent& event) {
  event = HostKeyEvent{};
  event.Repeat = repeat;
  // The page's bits do not tell left from right, so the left-hand flags stand for both: modifiers
  // 5 gives KMOD_LSHIFT and KMOD_LALT.
  if (modifiers & kDomShift) event.Modifiers |= KMOD_LSHIFT;
  if (modifiers & kDomCtrl) event.Modifiers |= KMOD_LCTRL;
  if (modifiers & kDomAlt) event.Modifiers |= KMOD_LALT;
  if (modifiers & kDomCapsLock) event.Modifiers |= KMOD_CAPS;
  // Letters by what the layout gives (as SDL's key symbols), their position otherwise.
  if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z') {
    // Relies on SDL numbering its letter scan codes in alphabetical order: KeyQ is 16 past KeyA.
    event.Scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (code[3] - 'A'));
    char letter = static_cast<char>(code[3] - 'A' + 'a');
    // Only a single ASCII letter replaces the positional one. On a French layout KeyQ with key "a"
    // keeps Q's scan code but gets the symbol 'a'; a Cyrillic letter takes two bytes in UTF-8, so
    // 'q' stays.
    if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'))) {
      // Setting bit 0x20 lowers the case ('A' 0x41 becomes 'a' 0x61); Shift and Caps Lock are told
      // by Modifiers alone.
      letter = static_cast<char>(key[0] | 0x20);
    }
    event.Symbol = letter;
    return true;
  }
  for (const DomCode& c : kCodes) {
    if (code != c.Code) continue;
    event.Scancode = c.Scancode;
    // The key text is ignored here: Digit2 with Shift gives '2' plus the Shift flag, whatever the
    // layout prints.
    event.Symbol = static_cast<SDL_Keycode>(c.Symbol);
    return true;
  }
  return false;
}
