// The window's and the page's keyboard: key events to the keystrokes the keyboard BIOS stores.
#include "host/common/KeyEvents.h"

#include <gtest/gtest.h>

namespace {

// What a row expects: no key, a PC key of that kind, or the window's full-screen switch or
// screenshot.
enum class Kind {
  None,
  Keystroke,
  Keypad,
  NumLock,
  PrintScreen,
  CtrlBreak,
  ToggleFullScreen,
  Screenshot
};

// Flattens the two-level tag of a WindowKey into one value, so that a table row can name its
// result in a single field. The outer type is enough for a window action; a PC key needs the inner
// type too, so Pc breaks out to the second switch.
Kind KindOf(const WindowKey& key) {
  switch (key.Type) {
    case WindowKey::Kind::None:
      return Kind::None;
    case WindowKey::Kind::ToggleFullScreen:
      return Kind::ToggleFullScreen;
    case WindowKey::Kind::Screenshot:
      return Kind::Screenshot;
    case WindowKey::Kind::Pc:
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
  // Reached when the inner type matches no case above; without it the function could run off its
  // end with no value.
  return Kind::None;
}

// One key press and the result wanted for it. Character and ScanCode are compared in Keystroke
// rows and Keypad in Keypad rows; elsewhere they are fillers, so a zero there claims nothing.
struct Case {
  const char* Name;
  KeyPlace Place;
  // The symbol without Shift or Ctrl applied: the row "Shift+1" passes '1' and expects '!'. For
  // letters it outranks Place: KeyY with 'z' must give 0x2C, the scan code of Z.
  uint32_t Symbol;
  uint8_t Modifiers;
  // The emulated NumLock, which MapKeyDown takes as an argument of its own beside the event.
  bool NumLock;
  Kind Type;
  uint8_t Character, ScanCode;
  int Keypad;  // for Kind::Keypad
};

// These have to be constants: kCaps | kShift has type int, and a braced row may narrow it to
// uint8_t just because the value is known and fits.
constexpr uint8_t kShift = kKeyShift, kCtrl = kKeyCtrl, kAlt = kKeyAlt, kCaps = kKeyCapsLock;

// A Keystroke row with Character 0 is a key told by its scan code alone. The function keys run in
// tens: F1 is 0x3B, so F10 is 0x3B + 9 = 0x44; the Ctrl run starts at 0x5E, so Ctrl+F10 is 0x5E +
// 9 = 0x67.
const Case kCases[] = {
    // Letters with Shift, CapsLock, Ctrl and Alt.
    {"a", KeyPlace::KeyA, 'a', 0, false, Kind::Keystroke, 'a', 0x1E, 0},
    {"Shift+a", KeyPlace::KeyA, 'a', kShift, false, Kind::Keystroke, 'A', 0x1E, 0},
    {"Caps a", KeyPlace::KeyA, 'a', kCaps, false, Kind::Keystroke, 'A', 0x1E, 0},
    {"Caps Shift+a", KeyPlace::KeyA, 'a', kCaps | kShift, false, Kind::Keystroke, 'a', 0x1E, 0},
    {"Ctrl+c", KeyPlace::KeyC, 'c', kCtrl, false, Kind::Keystroke, 0x03, 0x2E, 0},
    {"Alt+x", KeyPlace::KeyX, 'x', kAlt, false, Kind::Keystroke, 0, 0x2D, 0},
    {"z on another layout", KeyPlace::KeyY, 'z', 0, false, Kind::Keystroke, 'z', 0x2C, 0},
    {"Ctrl+Alt+a", KeyPlace::KeyA, 'a', kCtrl | kAlt, false, Kind::None, 0, 0, 0},
    // Digits and punctuation.
    {"1", KeyPlace::Digit1, '1', 0, false, Kind::Keystroke, '1', 0x02, 0},
    {"Shift+1", KeyPlace::Digit1, '1', kShift, false, Kind::Keystroke, '!', 0x02, 0},
    {"Ctrl+2", KeyPlace::Digit2, '2', kCtrl, false, Kind::Keystroke, 0, 0x03, 0},
    {"Ctrl+6", KeyPlace::Digit6, '6', kCtrl, false, Kind::Keystroke, 0x1E, 0x07, 0},
    {"Ctrl+5", KeyPlace::Digit5, '5', kCtrl, false, Kind::None, 0, 0, 0},
    {"Alt+1", KeyPlace::Digit1, '1', kAlt, false, Kind::Keystroke, 0, 0x78, 0},
    {"Alt+0", KeyPlace::Digit0, '0', kAlt, false, Kind::Keystroke, 0, 0x81, 0},
    {",", KeyPlace::Comma, ',', 0, false, Kind::Keystroke, ',', 0x33, 0},
    {"Shift+/", KeyPlace::Slash, '/', kShift, false, Kind::Keystroke, '?', 0x35, 0},
    {"Ctrl+[", KeyPlace::BracketLeft, '[', kCtrl, false, Kind::Keystroke, 0x1B, 0x1A, 0},
    {"Alt+[", KeyPlace::BracketLeft, '[', kAlt, false, Kind::None, 0, 0, 0},
    {"Space", KeyPlace::Space, ' ', 0, false, Kind::Keystroke, ' ', 0x39, 0},
    {"a symbol the BIOS has not", KeyPlace::Minus, 0xDF, 0, false, Kind::None, 0, 0, 0},
    // Enter, Esc, Backspace, Tab.
    {"Enter", KeyPlace::Enter, '\r', 0, false, Kind::Keystroke, 0x0D, 0x1C, 0},
    {"Ctrl+Enter", KeyPlace::Enter, '\r', kCtrl, false, Kind::Keystroke, 0x0A, 0x1C, 0},
    {"keypad Enter", KeyPlace::NumpadEnter, 0, 0, false, Kind::Keystroke, 0x0D, 0x1C, 0},
    {"Alt+Enter", KeyPlace::Enter, '\r', kAlt, false, Kind::ToggleFullScreen, 0, 0, 0},
    {"Esc", KeyPlace::Escape, 27, 0, false, Kind::Keystroke, 0x1B, 0x01, 0},
    {"Backspace", KeyPlace::Backspace, 8, 0, false, Kind::Keystroke, 0x08, 0x0E, 0},
    {"Ctrl+Backspace", KeyPlace::Backspace, 8, kCtrl, false, Kind::Keystroke, 0x7F, 0x0E, 0},
    {"Tab", KeyPlace::Tab, 9, 0, false, Kind::Keystroke, 0x09, 0x0F, 0},
    {"Shift+Tab", KeyPlace::Tab, 9, kShift, false, Kind::Keystroke, 0, 0x0F, 0},
    // Function keys; F11 is for the enhanced service only.
    {"F1", KeyPlace::F1, 0, 0, false, Kind::Keystroke, 0, 0x3B, 0},
    {"F10", KeyPlace::F10, 0, 0, false, Kind::Keystroke, 0, 0x44, 0},
    {"Shift+F1", KeyPlace::F1, 0, kShift, false, Kind::Keystroke, 0, 0x54, 0},
    {"Ctrl+F10", KeyPlace::F10, 0, kCtrl, false, Kind::Keystroke, 0, 0x67, 0},
    {"Alt+F2", KeyPlace::F2, 0, kAlt, false, Kind::Keystroke, 0, 0x69, 0},
    {"F11", KeyPlace::F11, 0, 0, false, Kind::None, 0, 0, 0},
    // Grey cursor and paging keys: extended whatever NumLock says.
    {"Up", KeyPlace::ArrowUp, 0, 0, false, Kind::Keystroke, 0, 0x48, 0},
    {"Down with NumLock", KeyPlace::ArrowDown, 0, 0, true, Kind::Keystroke, 0, 0x50, 0},
    {"Left", KeyPlace::ArrowLeft, 0, 0, false, Kind::Keystroke, 0, 0x4B, 0},
    {"Right", KeyPlace::ArrowRight, 0, 0, false, Kind::Keystroke, 0, 0x4D, 0},
    {"PgUp", KeyPlace::PageUp, 0, 0, false, Kind::Keystroke, 0, 0x49, 0},
    {"PgDn", KeyPlace::PageDown, 0, 0, false, Kind::Keystroke, 0, 0x51, 0},
    {"Home", KeyPlace::Home, 0, 0, false, Kind::Keystroke, 0, 0x47, 0},
    {"End", KeyPlace::End, 0, kShift, false, Kind::Keystroke, 0, 0x4F, 0},
    {"Del", KeyPlace::Delete, 127, 0, false, Kind::Keystroke, 0, 0x53, 0},
    {"Ctrl+Left", KeyPlace::ArrowLeft, 0, kCtrl, false, Kind::Keystroke, 0, 0x73, 0},
    {"Ctrl+PgUp", KeyPlace::PageUp, 0, kCtrl, false, Kind::Keystroke, 0, 0x84, 0},
    {"Ctrl+Up", KeyPlace::ArrowUp, 0, kCtrl, false, Kind::None, 0, 0, 0},
    {"Alt+Down", KeyPlace::ArrowDown, 0, kAlt, false, Kind::None, 0, 0, 0},
    // The keypad: the emulated NumLock decides, Shift turns it round.
    {"keypad 8", KeyPlace::Numpad8, 0, 0, false, Kind::Keypad, 0, 0, 8},
    {"keypad 8 with NumLock", KeyPlace::Numpad8, 0, 0, true, Kind::Keypad, 0, 0, 8},
    {"keypad .", KeyPlace::NumpadDecimal, 0, 0, false, Kind::Keypad, 0, 0, 10},
    {"Shift+keypad 8", KeyPlace::Numpad8, 0, kShift, false, Kind::Keystroke, '8', 0x48, 0},
    {"Shift+keypad 8 with NumLock", KeyPlace::Numpad8, 0, kShift, true, Kind::Keystroke, 0, 0x48,
     0},
    {"Shift+keypad 5 with NumLock", KeyPlace::Numpad5, 0, kShift, true, Kind::None, 0, 0, 0},
    {"Ctrl+keypad 7", KeyPlace::Numpad7, 0, kCtrl, false, Kind::Keystroke, 0, 0x77, 0},
    {"keypad -", KeyPlace::NumpadSubtract, 0, 0, false, Kind::Keystroke, '-', 0x4A, 0},
    {"keypad /", KeyPlace::NumpadDivide, 0, 0, false, Kind::Keystroke, '/', 0x35, 0},
    // Keys that act at once.
    {"NumLock", KeyPlace::NumLock, 0, 0, false, Kind::NumLock, 0, 0, 0},
    {"PrtSc", KeyPlace::PrintScreen, 0, 0, false, Kind::PrintScreen, 0, 0, 0},
    {"Shift+PrtSc", KeyPlace::PrintScreen, 0, kShift, false, Kind::PrintScreen, 0, 0, 0},
    {"Ctrl+PrtSc", KeyPlace::PrintScreen, 0, kCtrl, false, Kind::Keystroke, 0, 0x72, 0},
    {"Alt+PrtSc (the window's screenshot)", KeyPlace::PrintScreen, 0, kAlt, false, Kind::Screenshot,
     0, 0, 0},
    {"Ctrl+Break", KeyPlace::Pause, 0, kCtrl, false, Kind::CtrlBreak, 0, 0, 0},
    {"Pause", KeyPlace::Pause, 0, 0, false, Kind::None, 0, 0, 0},
    {"a modifier alone", KeyPlace::ShiftLeft, 0, kShift, false, Kind::None, 0, 0, 0},
};

TEST(KeyMappingTest, KeyDownTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    // The field that marks a repeat is not set here, so a row stands for a first press; the next
    // test covers held keys.
    HostKeyEvent event;
    event.Place = c.Place;
    event.Symbol = c.Symbol;
    event.Modifiers = c.Modifiers;
    // Made anew for each row, so that no Alt digits carry over from one press to the next.
    AltKeypadEntry entry;
    WindowKey key = MapKeyDown(event, c.NumLock, entry);
    EXPECT_EQ(KindOf(key), c.Type);
    // A wrong kind has already failed above; the key's own fields mean something to compare just
    // for the kind that fills them.
    if (c.Type == Kind::Keystroke) {
      EXPECT_EQ(key.Key.Character, c.Character);
      EXPECT_EQ(key.Key.ScanCode, c.ScanCode);
    }
    if (c.Type == Kind::Keypad) {
      EXPECT_EQ(static_cast<int>(key.Key.Pad), c.Keypad);
    }
  }
}

// The last member of each event, true here, marks a repeat from a key held down. A cursor key must
// go on giving keystrokes, while a switch or an action must happen once per press, or holding
// Alt+Enter would keep flipping the window.
TEST(KeyMappingTest, HeldKeysRepeatButActionsDoNot) {
  AltKeypadEntry entry;
  HostKeyEvent down{KeyPlace::ArrowDown, 0, 0, true};
  EXPECT_EQ(KindOf(MapKeyDown(down, false, entry)), Kind::Keystroke);
  // As first presses these keys give their own kinds in the table above, so None here comes from
  // the repeat mark alone.
  for (KeyPlace s : {KeyPlace::NumLock, KeyPlace::PrintScreen}) {
    EXPECT_EQ(KindOf(MapKeyDown({s, 0, 0, true}, false, entry)), Kind::None);
  }
  EXPECT_EQ(KindOf(MapKeyDown({KeyPlace::Enter, '\r', kAlt, true}, false, entry)), Kind::None);
  EXPECT_EQ(KindOf(MapKeyDown({KeyPlace::PrintScreen, 0, kAlt, true}, false, entry)), Kind::None);
}

// Alt held, keypad digits typed, Alt released: the character of the decimal value.
WindowKey TypeWithAlt(const std::vector<KeyPlace>& digits) {
  // One entry serves the whole sequence: it carries the digits from the key-down calls to the
  // release, which turns them into a character.
  AltKeypadEntry entry;
  MapKeyDown({KeyPlace::AltLeft, 0, kAlt, false}, false, entry);
  for (KeyPlace d : digits) {
    // A digit must give no key of its own while Alt is down, or the program would receive both the
    // digits and the character.
    EXPECT_EQ(KindOf(MapKeyDown({d, 0, kAlt, false}, false, entry)), Kind::None);
  }
  // The release event no longer has kAlt among its modifiers; the place alone tells that it was
  // Alt that went up.
  return MapKeyUp({KeyPlace::AltLeft, 0, 0, false}, entry);
}

// The digits build a decimal number, (2 * 10 + 1) * 10 + 9 = 219, which becomes the character.
// Scan code 0 sets it apart from a key that has a place on the keyboard.
TEST(KeyMappingTest, AltAndKeypadDigitsGiveACharacter) {
  WindowKey k = TypeWithAlt({KeyPlace::Numpad2, KeyPlace::Numpad1, KeyPlace::Numpad9});
  EXPECT_EQ(KindOf(k), Kind::Keystroke);
  EXPECT_EQ(k.Key.Character, 219);
  EXPECT_EQ(k.Key.ScanCode, 0);
  // A value past one byte keeps its low eight bits: 300 - 256 = 44.
  EXPECT_EQ(TypeWithAlt({KeyPlace::Numpad3, KeyPlace::Numpad0, KeyPlace::Numpad0}).Key.Character,
            300 % 256);
  // A typed value of 0 gives no key, just as releasing Alt with no digits does, so character 0
  // cannot be entered this way.
  EXPECT_EQ(KindOf(TypeWithAlt({KeyPlace::Numpad0})), Kind::None);
  EXPECT_EQ(KindOf(TypeWithAlt({})), Kind::None);
}

}  // namespace
