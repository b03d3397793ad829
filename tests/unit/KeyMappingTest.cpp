// The window's keyboard: SDL key events to the keystrokes the keyboard BIOS stores.
#include "host/sdl/KeyMapping.h"

#include <gtest/gtest.h>

namespace {

// What a row expects: no key, a PC key of that kind, or the window's full-screen switch or
// screenshot.
enum class Kind {
  // Besides "no key", this is what KindOf returns for a value that neither of its switches names.
  None,
  Keystroke,
  Keypad,
  NumLock,
  PrintScreen,
  CtrlBreak,
  ToggleFullScreen,
  Screenshot
};

// Flattens the window's action and the PC key's kind into one value, so that a table row needs a
// single column for both. The switches have no default, which lets a compiler warn when an
// enumerator is added and not handled.
Kind KindOf(const WindowKey& key) {
  switch (key.Type) {
    case WindowKey::Kind::None:
      return Kind::None;
    case WindowKey::Kind::ToggleFullScreen:
      return Kind::ToggleFullScreen;
    case WindowKey::Kind::Screenshot:
      return Kind::Screenshot;
    case WindowKey::Kind::Pc:
      // Only a PC key goes on to the second switch; for the window's own actions the inner key is
      // not looked at.
      break;
  }
  switch (key.Key.Type) {
    case PcKey::Kind::Keystroke:
      return Kind::Keystroke;
    case PcKey::Kind::Keypad:
      return Kind::Keypad;
    case PcKey::Kind::NumLock:
      return Kind::NumLock;
    case PcKey::Kind::PrintScreen:
      return Kind::PrintScreen;
    case PcKey::Kind::CtrlBreak:
      return Kind::CtrlBreak;
  }
  // No listed enumerator gets here, but the function must return something for a value outside
  // them.
  return Kind::None;
}

// One key press and its result. Character and ScanCode are compared only for a Keystroke row and
// Keypad only for a Keypad row, so the zeros in the other rows are fillers, not expectations.
struct Case {
  const char* Name;
  SDL_Scancode Scancode;
  SDL_Keycode Symbol;
  uint16_t Modifiers;
  bool NumLock;
  Kind Type;
  uint8_t Character, ScanCode;
  // The digit itself, with 10 for the decimal point key.
  int Keypad;  // for Kind::Keypad
};

// Single SDL modifier bits, joined with | for combinations. Caps is the state of a lock, not a
// held key, yet it comes in the same field.
constexpr uint16_t kShift = KMOD_LSHIFT, kCtrl = KMOD_LCTRL, kAlt = KMOD_LALT, kCaps = KMOD_CAPS;

// Several rows come in pairs that separate two rules. Caps and Shift cancel out for letters. The
// symbol, not the place, chooses a letter: place Y with symbol 'z' gives Z's scan code 2C. On the
// keypad it is the place that counts: KP_8 with the symbol of Up is still keypad 8. A plain keypad
// digit stays a Keypad key with NumLock on or off, while Shift settles it at once: '8' with
// NumLock off, the cursor key's 0 with it on.
const Case kCases[] = {
    // Letters with Shift, CapsLock, Ctrl and Alt.
    {"a", SDL_SCANCODE_A, 'a', 0, false, Kind::Keystroke, 'a', 0x1E, 0},
    {"Shift+a", SDL_SCANCODE_A, 'a', kShift, false, Kind::Keystroke, 'A', 0x1E, 0},
    {"Caps a", SDL_SCANCODE_A, 'a', kCaps, false, Kind::Keystroke, 'A', 0x1E, 0},
    {"Caps Shift+a", SDL_SCANCODE_A, 'a', kCaps | kShift, false, Kind::Keystroke, 'a', 0x1E, 0},
    {"Ctrl+c", SDL_SCANCODE_C, 'c', kCtrl, false, Kind::Keystroke, 0x03, 0x2E, 0},
    {"Alt+x", SDL_SCANCODE_X, 'x', kAlt, false, Kind::Keystroke, 0, 0x2D, 0},
    {"z on another layout", SDL_SCANCODE_Y, 'z', 0, false, Kind::Keystroke, 'z', 0x2C, 0},
    {"Ctrl+Alt+a", SDL_SCANCODE_A, 'a', kCtrl | kAlt, false, Kind::None, 0, 0, 0},
    // Digits and punctuation.
    {"1", SDL_SCANCODE_1, '1', 0, false, Kind::Keystroke, '1', 0x02, 0},
    {"Shift+1", SDL_SCANCODE_1, '1', kShift, false, Kind::Keystroke, '!', 0x02, 0},
    {"Ctrl+2", SDL_SCANCODE_2, '2', kCtrl, false, Kind::Keystroke, 0, 0x03, 0},
    {"Ctrl+6", SDL_SCANCODE_6, '6', kCtrl, false, Kind::Keystroke, 0x1E, 0x07, 0},
    {"Ctrl+5", SDL_SCANCODE_5, '5', kCtrl, false, Kind::None, 0, 0, 0},
    {"Alt+1", SDL_SCANCODE_1, '1', kAlt, false, Kind::Keystroke, 0, 0x78, 0},
    {"Alt+0", SDL_SCANCODE_0, '0', kAlt, false, Kind::Keystroke, 0, 0x81, 0},
    {",", SDL_SCANCODE_COMMA, ',', 0, false, Kind::Keystroke, ',', 0x33, 0},
    {"Shift+/", SDL_SCANCODE_SLASH, '/', kShift, false, Kind::Keystroke, '?', 0x35, 0},
    {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, '[', kCtrl, false, Kind::Keystroke, 0x1B, 0x1A, 0},
    {"Alt+[", SDL_SCANCODE_LEFTBRACKET, '[', kAlt, false, Kind::None, 0, 0, 0},
    {"Space", SDL_SCANCODE_SPACE, ' ', 0, false, Kind::Keystroke, ' ', 0x39, 0},
    {"a symbol the BIOS has not", SDL_SCANCODE_MINUS, 0xDF, 0, false, Kind::None, 0, 0, 0},
    // Enter, Esc, Backspace, Tab.
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, false, Kind::Keystroke, 0x0D, 0x1C, 0},
    {"Ctrl+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kCtrl, false, Kind::Keystroke, 0x0A, 0x1C, 0},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, false, Kind::Keystroke, 0x0D, 0x1C,
     0},
    {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kAlt, false, Kind::ToggleFullScreen, 0, 0, 0},
    {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, false, Kind::Keystroke, 0x1B, 0x01, 0},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, false, Kind::Keystroke, 0x08, 0x0E, 0},
    {"Ctrl+Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kCtrl, false, Kind::Keystroke, 0x7F,
     0x0E, 0},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, false, Kind::Keystroke, 0x09, 0x0F, 0},
    {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, kShift, false, Kind::Keystroke, 0, 0x0F, 0},
    // Function keys; F11 is for the enhanced service only.
    {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, false, Kind::Keystroke, 0, 0x3B, 0},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, 0, false, Kind::Keystroke, 0, 0x44, 0},
    {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, kShift, false, Kind::Keystroke, 0, 0x54, 0},
    {"Ctrl+F10", SDL_SCANCODE_F10, SDLK_F10, kCtrl, false, Kind::Keystroke, 0, 0x67, 0},
    {"Alt+F2", SDL_SCANCODE_F2, SDLK_F2, kAlt, false, Kind::Keystroke, 0, 0x69, 0},
    {"F11", SDL_SCANCODE_F11, SDLK_F11, 0, false, Kind::None, 0, 0, 0},
    // Grey cursor and paging keys: extended whatever NumLock says.
    {"Up", SDL_SCANCODE_UP, SDLK_UP, 0, false, Kind::Keystroke, 0, 0x48, 0},
    {"Down with NumLock", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, true, Kind::Keystroke, 0, 0x50, 0},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, false, Kind::Keystroke, 0, 0x4B, 0},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, false, Kind::Keystroke, 0, 0x4D, 0},
    {"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, false, Kind::Keystroke, 0, 0x49, 0},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, false, Kind::Keystroke, 0, 0x51, 0},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, 0, false, Kind::Keystroke, 0, 0x47, 0},
    {"End", SDL_SCANCODE_END, SDLK_END, kShift, false, Kind::Keystroke, 0, 0x4F, 0},
    {"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, false, Kind::Keystroke, 0, 0x53, 0},
    {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kCtrl, false, Kind::Keystroke, 0, 0x73, 0},
    {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kCtrl, false, Kind::Keystroke, 0, 0x84, 0},
    {"Ctrl+Up", SDL_SCANCODE_UP, SDLK_UP, kCtrl, false, Kind::None, 0, 0, 0},
    {"Alt+Down", SDL_SCANCODE_DOWN, SDLK_DOWN, kAlt, false, Kind::None, 0, 0, 0},
    // The keypad: the emulated NumLock decides, Shift turns it round.
    {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, false, Kind::Keypad, 0, 0, 8},
    {"keypad 8 with NumLock", SDL_SCANCODE_KP_8, SDLK_UP, 0, true, Kind::Keypad, 0, 0, 8},
    {"keypad .", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, false, Kind::Keypad, 0, 0, 10},
    {"Shift+keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, kShift, false, Kind::Keystroke, '8', 0x48, 0},
    {"Shift+keypad 8 with NumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, kShift, true, Kind::Keystroke, 0,
     0x48, 0},
    {"Shift+keypad 5 with NumLock", SDL_SCANCODE_KP_5, SDLK_KP_5, kShift, true, Kind::None, 0, 0,
     0},
    {"Ctrl+keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, kCtrl, false, Kind::Keystroke, 0, 0x77, 0},
    {"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 0, false, Kind::Keystroke, '-', 0x4A, 0},
    {"keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 0, false, Kind::Keystroke, '/', 0x35, 0},
    // Keys that act at once.
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 0, false, Kind::NumLock, 0, 0, 0},
    {"PrtSc", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 0, false, Kind::PrintScreen, 0, 0, 0},
    {"Shift+PrtSc", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, kShift, false, Kind::PrintScreen, 0,
     0, 0},
    {"Ctrl+PrtSc", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, kCtrl, false, Kind::Keystroke, 0,
     0x72, 0},
    {"Alt+PrtSc (the window's screenshot)", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, kAlt, false,
     Kind::Screenshot, 0, 0, 0},
    {"Ctrl+Break", SDL_SCANCODE_PAUSE, SDLK_PAUSE, kCtrl, false, Kind::CtrlBreak, 0, 0, 0},
    {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0, false, Kind::None, 0, 0, 0},
    {"a modifier alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kShift, false, Kind::None, 0, 0, 0},
};

TEST(KeyMappingTest, KeyDownTable) {
  for (const Case& c : kCases) {
    // The rows share the same assertions, so the name is what tells which one failed.
    SCOPED_TRACE(c.Name);
    // The repeat field is not set here; held keys have their own test below.
    HostKeyEvent event;
    event.Scancode = c.Scancode;
    event.Symbol = c.Symbol;
    event.Modifiers = c.Modifiers;
    // A new entry for each row, so that the rows with Alt leave nothing behind and the order of
    // the table does not matter.
    AltKeypadEntry entry;
    WindowKey key = MapKeyDown(event, c.NumLock, entry);
    EXPECT_EQ(KindOf(key), c.Type);
    // A wrong kind is reported above; the bytes are then still compared, against the kind the row
    // expects.
    if (c.Type == Kind::Keystroke) {
      EXPECT_EQ(key.Key.Character, c.Character);
      EXPECT_EQ(key.Key.ScanCode, c.ScanCode);
    }
    if (c.Type == Kind::Keypad) {
      EXPECT_EQ(static_cast<int>(key.Key.Pad), c.Keypad);
    }
  }
}

// Repeats are let through for keys that store a keystroke and dropped for keys that act, since an
// action repeated by a held key would run many times for one press.
TEST(KeyMappingTest, HeldKeysRepeatButActionsDoNot) {
  AltKeypadEntry entry;
  // The last field marks the event as a repeat of a key already down.
  HostKeyEvent down{SDL_SCANCODE_DOWN, SDLK_DOWN, 0, true};
  EXPECT_EQ(KindOf(MapKeyDown(down, false, entry)), Kind::Keystroke);
  // A held NumLock would otherwise flip its state back and forth, and where it ended would depend
  // on how long the key was down.
  for (SDL_Scancode s : {SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_PRINTSCREEN}) {
    EXPECT_EQ(KindOf(MapKeyDown({s, SDLK_UNKNOWN, 0, true}, false, entry)), Kind::None);
  }
  // None also rules out a fallback: the repeat must neither switch the screen again nor arrive as
  // an Enter keystroke.
  EXPECT_EQ(KindOf(MapKeyDown({SDL_SCANCODE_RETURN, SDLK_RETURN, kAlt, true}, false, entry)),
            Kind::None);
  // Alt+PrtSc takes another path than PrtSc alone, so its repeat is checked separately: no second
  // screenshot and no print-screen key.
  EXPECT_EQ(
      KindOf(MapKeyDown({SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, kAlt, true}, false, entry)),
      Kind::None);
}

// Alt held, keypad digits typed, Alt released: the character of the decimal value.
WindowKey TypeWithAlt(const std::vector<SDL_Scancode>& digits) {
  // One entry serves the whole sequence, because it is what carries the digits from the key
  // presses to the release of Alt.
  AltKeypadEntry entry;
  // Alt goes down first, as on a real keyboard; its own result is not checked here.
  MapKeyDown({SDL_SCANCODE_LALT, SDLK_LALT, kAlt, false}, false, entry);
  for (SDL_Scancode d : digits) {
    // Each digit must give nothing by itself, or the program would receive keypad keys as well as
    // the finished character. The missing symbol shows that the digit is taken from the place.
    EXPECT_EQ(KindOf(MapKeyDown({d, SDLK_UNKNOWN, kAlt, false}, false, entry)), Kind::None);
  }
  // The character appears only now. The modifiers are 0 because Alt is no longer held, so the
  // release has to be recognised by its key, not by the Alt bit.
  return MapKeyUp({SDL_SCANCODE_LALT, SDLK_LALT, 0, false}, entry);
}

// Covers a value that fits a byte, one that overflows it, an explicit zero and no digits at all.
TEST(KeyMappingTest, AltAndKeypadDigitsGiveACharacter) {
  WindowKey k = TypeWithAlt({SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_9});
  EXPECT_EQ(KindOf(k), Kind::Keystroke);
  // The digits build up in decimal: 2, then 21, then 219.
  EXPECT_EQ(k.Key.Character, 219);
  // No physical key stands for such a character, so the scan code is 0.
  EXPECT_EQ(k.Key.ScanCode, 0);
  // A value above 255 is neither refused nor held at the limit but wraps: 300 - 256 = 44, the
  // comma.
  EXPECT_EQ(TypeWithAlt({SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_0}).Key.Character,
            300 % 256);
  // A total of 0 counts as nothing typed, so character 0 cannot be entered this way.
  EXPECT_EQ(KindOf(TypeWithAlt({SDL_SCANCODE_KP_0})), Kind::None);
  // Pressing and releasing Alt alone must not store a keystroke either.
  EXPECT_EQ(KindOf(TypeWithAlt({})), Kind::None);
}

}  // namespace
