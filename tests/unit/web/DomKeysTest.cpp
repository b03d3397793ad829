// The page's keys go through the window's key table: a browser KeyboardEvent (code, key,
// modifiers) gives the keystroke the same key gives in the window.
#include "host/web/DomKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sends browser key events along the two steps the page uses and checks what the PC would receive.
// MapDomKey turns code, key and modifiers into a HostKeyEvent or refuses the key; MapKeyDown and
// MapKeyUp then turn that event into a WindowKey. An AltKeypadEntry carries what is typed on the
// keypad while Alt is held, so one object must pass through all the calls of such an entry.
struct DomCase {
  const char* Code;
  const char* Key;
  int Modifiers;
  PcKey Want;
};

PcKey Stroke(uint8_t character, uint8_t scan) {
  return PcKey::Keystroke(character, scan);
}

TEST(DomKeys, BrowserKeysGiveTheWindowsKeystrokes) {
  // Keys that type nothing have character 0 and only a scan code. Caps Lock raises the letter
  // although the browser's key is "a" here. The letter typed also picks the scan code, so KeyQ
  // with "a" gives 0x1E, the same as KeyA.
  const DomCase cases[] = {
      {"KeyA", "a", 0, Stroke('a', 0x1E)},
      {"KeyA", "A", kDomShift, Stroke('A', 0x1E)},
      {"KeyA", "a", kDomCapsLock, Stroke('A', 0x1E)},
      {"KeyC", "c", kDomCtrl, Stroke(0x03, 0x2E)},
      {"KeyX", "x", kDomAlt, Stroke(0x00, 0x2D)},
      // A layout that prints another letter on the key: the letter typed, as in the window.
      {"KeyQ", "a", 0, Stroke('a', 0x1E)},
      {"Enter", "Enter", 0, Stroke(0x0D, 0x1C)},
      {"NumpadEnter", "Enter", 0, Stroke(0x0D, 0x1C)},
      {"Escape", "Escape", 0, Stroke(0x1B, 0x01)},
      {"Backspace", "Backspace", 0, Stroke(0x08, 0x0E)},
      {"Tab", "Tab", kDomShift, Stroke(0x00, 0x0F)},
      {"ArrowUp", "ArrowUp", 0, Stroke(0x00, 0x48)},
      {"ArrowDown", "ArrowDown", 0, Stroke(0x00, 0x50)},
      {"PageUp", "PageUp", 0, Stroke(0x00, 0x49)},
      {"End", "End", 0, Stroke(0x00, 0x4F)},
      {"F1", "F1", 0, Stroke(0x00, 0x3B)},
      {"F2", "F2", kDomShift, Stroke(0x00, 0x55)},
      {"Digit2", "@", kDomShift, Stroke('@', 0x03)},
      {"Comma", ",", 0, Stroke(',', 0x33)},
      {"Space", " ", 0, Stroke(' ', 0x39)},
      {"Numpad8", "ArrowUp", 0, PcKey::Keypad(KeypadKey::K8)},
      {"NumpadDecimal", "Delete", 0, PcKey::Keypad(KeypadKey::Dot)},
      {"NumLock", "NumLock", 0, PcKey::NumLock()},
      {"PrintScreen", "PrintScreen", 0, PcKey::PrintScreen()},
      {"Pause", "Pause", kDomCtrl, PcKey::CtrlBreak()},
  };
  for (const DomCase& c : cases) {
    HostKeyEvent event;
    ASSERT_TRUE(MapDomKey(c.Code, c.Key, c.Modifiers, false, event)) << c.Code;
    // A new entry for each case keeps keypad digits from carrying over.
    AltKeypadEntry entry;
    WindowKey key = MapKeyDown(event, false, entry);
    ASSERT_EQ(key.Type, WindowKey::Kind::Pc) << c.Code;
    EXPECT_EQ(key.Key, c.Want) << c.Code << " " << c.Key;
  }
}

TEST(DomKeys, KeysThePcLacksAndAltEnterGiveNothing) {
  HostKeyEvent event;
  EXPECT_FALSE(MapDomKey("MetaLeft", "Meta", 0, false, event));
  EXPECT_FALSE(MapDomKey("F11", "F11", 0, false, event));
  EXPECT_FALSE(MapDomKey("", "Unidentified", 0, false, event));
  // The first step accepts Alt-Enter; it is MapKeyDown that does not make a PC key of it.
  ASSERT_TRUE(MapDomKey("Enter", "Enter", kDomAlt, false, event));
  AltKeypadEntry entry;
  EXPECT_NE(MapKeyDown(event, false, entry).Type, WindowKey::Kind::Pc);
}

TEST(DomKeys, AltAndKeypadDigitsTypeTheCharacterOnRelease) {
  AltKeypadEntry entry;
  HostKeyEvent event;
  ASSERT_TRUE(MapDomKey("AltLeft", "Alt", kDomAlt, false, event));
  MapKeyDown(event, false, entry);
  // The digits give nothing by themselves but add up in entry: 6 * 10 + 5 = 65, the code of 'A'.
  for (const char* digit : {"Numpad6", "Numpad5"}) {
    ASSERT_TRUE(MapDomKey(digit, "", kDomAlt, false, event));
    EXPECT_EQ(MapKeyDown(event, false, entry).Type, WindowKey::Kind::None);
  }
  // Alt is already missing from the modifiers when its own release arrives. The finished character
  // comes with scan code 0, as no single key typed it.
  ASSERT_TRUE(MapDomKey("AltLeft", "Alt", 0, false, event));
  WindowKey key = MapKeyUp(event, entry);
  ASSERT_EQ(key.Type, WindowKey::Kind::Pc);
  EXPECT_EQ(key.Key, Stroke('A', 0));
}

}  // namespace
