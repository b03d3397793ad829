// The KeyboardEvent.code names of the PC keyboard's keys and their places.
#include "host/web/DomKeys.h"

namespace {

// Turns a browser key event into a HostKeyEvent in two ways. Letter codes are computed from their
// last character, and the symbol follows the user's layout when that gives a plain Latin letter.
// Other keys are looked up in a fixed table by their code alone, so their symbols stay those of
// the US layout. WebKeyEvent calls the mapping for key presses and releases alike and drops the
// event when it fails.
struct DomCode {
  const char* Code;
  KeyPlace Place;
  char Symbol;  // the unshifted character of the US layout (0: none)
};

// The letter keys have no rows because MapDomKey computes them. A key without a row, such as
// ShiftLeft or F11, is refused. Space and the numeric keypad carry symbol 0 although they print
// something, so only Place tells them apart.
const DomCode kCodes[] = {
    {"Escape", KeyPlace::Escape, 0},
    {"Backquote", KeyPlace::Backquote, '`'},
    {"Digit1", KeyPlace::Digit1, '1'},
    {"Digit2", KeyPlace::Digit2, '2'},
    {"Digit3", KeyPlace::Digit3, '3'},
    {"Digit4", KeyPlace::Digit4, '4'},
    {"Digit5", KeyPlace::Digit5, '5'},
    {"Digit6", KeyPlace::Digit6, '6'},
    {"Digit7", KeyPlace::Digit7, '7'},
    {"Digit8", KeyPlace::Digit8, '8'},
    {"Digit9", KeyPlace::Digit9, '9'},
    {"Digit0", KeyPlace::Digit0, '0'},
    {"Minus", KeyPlace::Minus, '-'},
    {"Equal", KeyPlace::Equal, '='},
    {"Backspace", KeyPlace::Backspace, 0},
    {"Tab", KeyPlace::Tab, 0},
    {"BracketLeft", KeyPlace::BracketLeft, '['},
    {"BracketRight", KeyPlace::BracketRight, ']'},
    {"Backslash", KeyPlace::Backslash, '\\'},
    {"IntlBackslash", KeyPlace::IntlBackslash, '\\'},
    {"Semicolon", KeyPlace::Semicolon, ';'},
    {"Quote", KeyPlace::Quote, '\''},
    {"Enter", KeyPlace::Enter, 0},
    {"Comma", KeyPlace::Comma, ','},
    {"Period", KeyPlace::Period, '.'},
    {"Slash", KeyPlace::Slash, '/'},
    {"Space", KeyPlace::Space, 0},
    {"AltLeft", KeyPlace::AltLeft, 0},
    {"AltRight", KeyPlace::AltRight, 0},
    {"F1", KeyPlace::F1, 0},
    {"F2", KeyPlace::F2, 0},
    {"F3", KeyPlace::F3, 0},
    {"F4", KeyPlace::F4, 0},
    {"F5", KeyPlace::F5, 0},
    {"F6", KeyPlace::F6, 0},
    {"F7", KeyPlace::F7, 0},
    {"F8", KeyPlace::F8, 0},
    {"F9", KeyPlace::F9, 0},
    {"F10", KeyPlace::F10, 0},
    {"PrintScreen", KeyPlace::PrintScreen, 0},
    {"ScrollLock", KeyPlace::ScrollLock, 0},
    {"Pause", KeyPlace::Pause, 0},
    {"Insert", KeyPlace::Insert, 0},
    {"Home", KeyPlace::Home, 0},
    {"PageUp", KeyPlace::PageUp, 0},
    {"Delete", KeyPlace::Delete, 0},
    {"End", KeyPlace::End, 0},
    {"PageDown", KeyPlace::PageDown, 0},
    {"ArrowRight", KeyPlace::ArrowRight, 0},
    {"ArrowLeft", KeyPlace::ArrowLeft, 0},
    {"ArrowDown", KeyPlace::ArrowDown, 0},
    {"ArrowUp", KeyPlace::ArrowUp, 0},
    {"NumLock", KeyPlace::NumLock, 0},
    {"NumpadDivide", KeyPlace::NumpadDivide, 0},
    {"NumpadMultiply", KeyPlace::NumpadMultiply, 0},
    {"NumpadSubtract", KeyPlace::NumpadSubtract, 0},
    {"NumpadAdd", KeyPlace::NumpadAdd, 0},
    {"NumpadEnter", KeyPlace::NumpadEnter, 0},
    {"Numpad1", KeyPlace::Numpad1, 0},
    {"Numpad2", KeyPlace::Numpad2, 0},
    {"Numpad3", KeyPlace::Numpad3, 0},
    {"Numpad4", KeyPlace::Numpad4, 0},
    {"Numpad5", KeyPlace::Numpad5, 0},
    {"Numpad6", KeyPlace::Numpad6, 0},
    {"Numpad7", KeyPlace::Numpad7, 0},
    {"Numpad8", KeyPlace::Numpad8, 0},
    {"Numpad9", KeyPlace::Numpad9, 0},
    {"Numpad0", KeyPlace::Numpad0, 0},
    {"NumpadDecimal", KeyPlace::NumpadDecimal, 0},
};

}  // namespace

bool MapDomKey(const std::string& code, const std::string& key, int modifiers, bool repeat,
               HostKeyEvent& event) {
  // Starts from a fresh event because the modifier bits below are only ORed in; bits left by an
  // earlier use would otherwise stay set.
  event = HostKeyEvent{};
  event.Repeat = repeat;
  if (modifiers & kDomShift) event.Modifiers |= kKeyShift;
  if (modifiers & kDomCtrl) event.Modifiers |= kKeyCtrl;
  if (modifiers & kDomAlt) event.Modifiers |= kKeyAlt;
  if (modifiers & kDomCapsLock) event.Modifiers |= kKeyCapsLock;
  // Letters by what the layout gives, their position otherwise.
  if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z') {
    // Relies on KeyA to KeyZ being consecutive and alphabetical in KeyPlace: "KeyC" gives KeyA +
    // 2.
    event.Place = static_cast<KeyPlace>(static_cast<int>(KeyPlace::KeyA) + (code[3] - 'A'));
    char letter = static_cast<char>(code[3] - 'A' + 'a');
    // A key outside ASCII takes several bytes in UTF-8, and names such as "Dead" are longer too,
    // so both keep the letter of the position.
    if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'))) {
      // Setting bit 20h makes the letter lower case, so Shift and Caps Lock show only in
      // Modifiers. On a German layout "KeyY" with key "Z" gives place KeyY and symbol 'z'.
      letter = static_cast<char>(key[0] | 0x20);
    }
    event.Symbol = static_cast<unsigned char>(letter);
    return true;
  }
  for (const DomCode& c : kCodes) {
    if (code != c.Code) continue;
    event.Place = c.Place;
    event.Symbol = static_cast<unsigned char>(c.Symbol);
    return true;
  }
  // The event already holds the modifiers and the repeat flag here, but no key was assigned, so
  // callers must check the result first.
  return false;
}
