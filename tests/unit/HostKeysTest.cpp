// The hosts agree on keys: every named key and every printable main-block key, with Shift,
// Ctrl, Alt and their pairs, gives the window, the terminal and the headless host's names the
// keystroke of the one BIOS table, and none where the standard read service gives none.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/headless/HeadlessHost.h"
#include "host/sdl/KeyMapping.h"
#include "host/terminal/TerminalKeys.h"
#include "platform/pc/BiosKeys.h"

namespace {

// A result as text: "none", or "CC:SS".
std::string Describe(const std::optional<PcKey>& key) {
  // Absence becomes a word of its own, so "no keystroke" is compared like any other result and a
  // failure message shows both sides in readable form.
  if (!key) return "none";
  // A key of another kind, such as a keypad digit or NumLock, gets a distinct text; otherwise it
  // could pass for a keystroke that happens to hold the same two bytes.
  if (key->Type != PcKey::Kind::Keystroke) return "not a keystroke";
  char text[16];
  std::snprintf(text, sizeof text, "%02X:%02X", key->Character, key->ScanCode);
  return text;
}

// The reference side of the comparisons: the table's success flag and output parameter become an
// optional, the same shape that InWindow and InTerminal return.
std::optional<PcKey> FromTable(BiosKey key, KeyModifiers m) {
  PcKey stored;
  if (!BiosKeystroke(key, m, stored)) return std::nullopt;
  return stored;
}

// Here the key is named by the character it gives without modifiers, and the modifiers are passed
// apart: Shift with '1' is asked for as '1' plus Shift, not as '!'.
std::optional<PcKey> FromMainTable(uint8_t plain, KeyModifiers m) {
  PcKey stored;
  if (!MainKeystroke(plain, m, stored)) return std::nullopt;
  return stored;
}

// Builds one key press as the window receives it and maps it with NumLock off.
std::optional<PcKey> InWindow(SDL_Scancode place, SDL_Keycode symbol, KeyModifiers m) {
  HostKeyEvent event;
  event.Scancode = place;
  event.Symbol = symbol;
  // The flags become the left-hand SDL modifier bits, so Ctrl+Shift is KMOD_LCTRL | KMOD_LSHIFT;
  // the right-hand keys are not tried here.
  event.Modifiers = static_cast<uint16_t>((m.Shift ? KMOD_LSHIFT : 0) | (m.Ctrl ? KMOD_LCTRL : 0) |
                                          (m.Alt ? KMOD_LALT : 0));
  // A new entry for each press keeps Alt state from one combination out of the next.
  AltKeypadEntry entry;
  WindowKey key = MapKeyDown(event, false, entry);
  // The window's own actions also end here as no value, so full-screen and screenshot look the
  // same as "no key" to the caller.
  if (key.Type != WindowKey::Kind::Pc) return std::nullopt;
  return key.Key;
}

std::optional<PcKey> InTerminal(const std::string& bytes) {
  std::vector<PcKey> keys;
  ParseTerminalInput(bytes, true, keys);
  if (keys.empty()) return std::nullopt;
  // Two keys from one sequence mean that it was split, for instance into Esc and a letter. EXPECT
  // is used because ASSERT returns without a value, which this function cannot do; the first key
  // is still returned for comparison.
  EXPECT_EQ(keys.size(), 1u) << bytes;
  return keys[0];
}

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4.
int XtermModifier(KeyModifiers m) {
  // Ctrl+Shift gives 1 + 1 + 4 = 6 and Ctrl+Alt gives 1 + 2 + 4 = 7. No modifiers would give 1,
  // but TerminalBytes sends the short form then and does not ask.
  return 1 + (m.Shift ? 1 : 0) + (m.Alt ? 2 : 0) + (m.Ctrl ? 4 : 0);
}

// One key as each side knows it: Key looks up the table and the name, Place and Symbol make the
// window's event, and Letter or Tilde makes the terminal's sequence.
struct PlacedKey {
  BiosKey Key;
  SDL_Scancode Place;
  SDL_Keycode Symbol;
  // xterm's form: a CSI final letter, or a number before "~" (0: neither).
  char Letter;
  int Tilde;
};

// Each row sets Letter or Tilde or neither, not both, since TerminalBytes looks at Letter first.
// The rows with neither are spelled out in its switch, so a new row of that sort needs a case
// there or its terminal side goes untested.
const PlacedKey kKeys[] = {
    {BiosKey::Up, SDL_SCANCODE_UP, SDLK_UP, 'A', 0},
    {BiosKey::Down, SDL_SCANCODE_DOWN, SDLK_DOWN, 'B', 0},
    {BiosKey::Right, SDL_SCANCODE_RIGHT, SDLK_RIGHT, 'C', 0},
    {BiosKey::Left, SDL_SCANCODE_LEFT, SDLK_LEFT, 'D', 0},
    {BiosKey::Home, SDL_SCANCODE_HOME, SDLK_HOME, 'H', 0},
    {BiosKey::End, SDL_SCANCODE_END, SDLK_END, 'F', 0},
    {BiosKey::Ins, SDL_SCANCODE_INSERT, SDLK_INSERT, 0, 2},
    {BiosKey::Del, SDL_SCANCODE_DELETE, SDLK_DELETE, 0, 3},
    {BiosKey::PgUp, SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, 5},
    {BiosKey::PgDn, SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, 6},
    {BiosKey::F1, SDL_SCANCODE_F1, SDLK_F1, 'P', 0},
    {BiosKey::F2, SDL_SCANCODE_F2, SDLK_F2, 'Q', 0},
    {BiosKey::F3, SDL_SCANCODE_F3, SDLK_F3, 'R', 0},
    {BiosKey::F4, SDL_SCANCODE_F4, SDLK_F4, 'S', 0},
    {BiosKey::F5, SDL_SCANCODE_F5, SDLK_F5, 0, 15},
    {BiosKey::F6, SDL_SCANCODE_F6, SDLK_F6, 0, 17},
    {BiosKey::F7, SDL_SCANCODE_F7, SDLK_F7, 0, 18},
    {BiosKey::F8, SDL_SCANCODE_F8, SDLK_F8, 0, 19},
    {BiosKey::F9, SDL_SCANCODE_F9, SDLK_F9, 0, 20},
    {BiosKey::F10, SDL_SCANCODE_F10, SDLK_F10, 0, 21},
    {BiosKey::F11, SDL_SCANCODE_F11, SDLK_F11, 0, 23},
    {BiosKey::F12, SDL_SCANCODE_F12, SDLK_F12, 0, 24},
    {BiosKey::Esc, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0},
    {BiosKey::Enter, SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 0},
    {BiosKey::Backspace, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, 0},
    {BiosKey::Tab, SDL_SCANCODE_TAB, SDLK_TAB, 0, 0},
    {BiosKey::Space, SDL_SCANCODE_SPACE, SDLK_SPACE, 0, 0},
    {BiosKey::KeypadSlash, SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 0, 0},
    {BiosKey::KeypadStar, SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 0, 0},
    {BiosKey::KeypadMinus, SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 0, 0},
    {BiosKey::KeypadPlus, SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, 0},
};

// The bytes a terminal sends for the key, where it can send that combination at all.
std::optional<std::string> TerminalBytes(const PlacedKey& k, KeyModifiers m) {
  const bool plain = !m.Shift && !m.Ctrl && !m.Alt;
  const std::string esc = "\x1b";
  // Without modifiers F1 is Esc O P while Up is Esc [ A. The comparison depends on the order of
  // BiosKey: the cursor keys that have a letter must come before F1.
  if (k.Letter) {
    if (plain) return esc + (k.Key >= BiosKey::F1 ? "O" : "[") + k.Letter;
    // The modifier is the second parameter, so a 1 has to stand in the first place: Ctrl+Up is Esc
    // [1;5A.
    return esc + "[1;" + std::to_string(XtermModifier(m)) + k.Letter;
  }
  if (k.Tilde) {
    std::string number = std::to_string(k.Tilde);
    if (plain) return esc + "[" + number + "~";
    // The key's number is already the first parameter here, so Shift+F12 is Esc [24;2~.
    return esc + "[" + number + ";" + std::to_string(XtermModifier(m)) + "~";
  }
  // The main-block keys with control bytes: only the combinations a terminal tells apart.
  const bool shiftOnly = m.Shift && !m.Ctrl && !m.Alt;
  const bool ctrlOnly = m.Ctrl && !m.Shift && !m.Alt;
  const bool altOnly = m.Alt && !m.Shift && !m.Ctrl;
  switch (k.Key) {
    case BiosKey::Esc:
      // One byte serves all three combinations, so the test also requires the table to hold the
      // same keystroke for Esc with and without Shift or Ctrl.
      if (plain || shiftOnly || ctrlOnly) return esc;
      return std::nullopt;
    case BiosKey::Enter:
      if (plain || shiftOnly) return std::string("\r");
      if (ctrlOnly) return std::string("\n");
      if (altOnly) return esc + "\r";
      return std::nullopt;
    case BiosKey::Backspace:
      // The key arrives as 7F although the BIOS stores 08 for it, so the parser has to translate.
      // Ctrl+Backspace, whose stored character is 7F itself, is not listed.
      if (plain || shiftOnly) return std::string("\x7f");
      if (altOnly) return esc + "\x7f";
      return std::nullopt;
    case BiosKey::Tab:
      if (plain) return std::string("\t");
      if (shiftOnly) return esc + "[Z";
      if (altOnly) return esc + "\t";
      return std::nullopt;
    case BiosKey::Space:
      if (plain || shiftOnly) return std::string(" ");
      if (altOnly) return esc + " ";
      return std::nullopt;
    case BiosKey::KeypadSlash:
      // These are the application keypad forms; the main-block characters would give the scan
      // codes of other keys.
      return plain ? std::optional<std::string>(esc + "Oo") : std::nullopt;
    case BiosKey::KeypadStar:
      return plain ? std::optional<std::string>(esc + "Oj") : std::nullopt;
    case BiosKey::KeypadMinus:
      return plain ? std::optional<std::string>(esc + "Om") : std::nullopt;
    case BiosKey::KeypadPlus:
      return plain ? std::optional<std::string>(esc + "Ok") : std::nullopt;
    default:
      return std::nullopt;
  }
}

// The fields are Shift, Ctrl, Alt in that order. All three held together is the one combination
// left out.
const KeyModifiers kCombinations[] = {
    {false, false, false}, {true, false, false}, {false, true, false}, {false, false, true},
    {true, true, false},   {false, true, true},  {true, false, true},
};

std::string NameOf(KeyModifiers m) {
  std::string name;
  if (m.Shift) name += "Shift+";
  if (m.Ctrl) name += "Ctrl+";
  if (m.Alt) name += "Alt+";
  return name;
}

TEST(HostKeys, TheWindowAndTheTerminalGiveTheTableKeystrokesOfEveryNamedKey) {
  for (const PlacedKey& k : kKeys) {
    for (const KeyModifiers& m : kCombinations) {
      // Only for the failure message, for example "Ctrl+PgUp"; EXPECT lets the loops go on, so a
      // single run lists each combination that differs.
      const std::string what = NameOf(m) + BiosKeyName(k.Key);
      const std::string expected = Describe(FromTable(k.Key, m));
      // Alt+Enter is the window's own full-screen switch.
      if (!(k.Key == BiosKey::Enter && m.Alt)) {
        EXPECT_EQ(Describe(InWindow(k.Place, k.Symbol, m)), expected) << "window " << what;
      }
      // An empty result skips only the terminal's half; the window has been checked by then.
      if (auto bytes = TerminalBytes(k, m)) {
        EXPECT_EQ(Describe(InTerminal(*bytes)), expected) << "terminal " << what;
      }
    }
  }
}

TEST(HostKeys, TheWindowAndTheTerminalGiveTheTableKeystrokesOfEveryMainBlockKey) {
  const std::string plains = "abcdefghijklmnopqrstuvwxyz1234567890-=[];'`\\,./";
  for (char plainChar : plains) {
    const uint8_t plain = static_cast<uint8_t>(plainChar);
    // Dereferenced without a check, so each character in the list must have a Shift keystroke in
    // the table.
    const uint8_t shifted = FromMainTable(plain, {true, false, false})->Character;
    for (const KeyModifiers& m : kCombinations) {
      const std::string what = NameOf(m) + plainChar;
      const std::string expected = Describe(FromMainTable(plain, m));
      // With no place given, the mapping has to find the key from its symbol alone.
      EXPECT_EQ(Describe(InWindow(SDL_SCANCODE_UNKNOWN, plain, m)), expected) << "window " << what;
      // What a terminal sends: the character, Esc before it for Alt, a control byte for Ctrl
      // where one exists. A terminal cannot tell Ctrl+H, I, J, M and [ from Backspace, Tab,
      // Ctrl+Enter, Enter and Esc, nor Alt+O and Alt+[ from the start of a sequence: those
      // are left out.
      std::optional<std::string> bytes;
      // Alt+Shift+a is therefore Esc and 'A', not Esc and 'a'.
      const uint8_t character = m.Shift ? shifted : plain;
      if (std::string("hijm[").find(plainChar) != std::string::npos && m.Ctrl) continue;
      // Tested on the character sent, not on the key: Alt+Shift+o is skipped, while Alt+o is still
      // checked.
      if ((character == 'O' || character == '[') && m.Alt) continue;
      if (!m.Ctrl) {
        std::string typed(1, static_cast<char>(character));
        bytes = m.Alt ? "\x1b" + typed : typed;
      } else if (!m.Alt && !m.Shift) {
        // The control byte comes from the table, so this checks that the parser finds the way back
        // to the scan code. Ctrl+2 sends a single zero byte, which the length given to std::string
        // preserves; Ctrl+5 has no keystroke and sends nothing.
        if (auto control = FromMainTable(plain, m)) bytes = std::string(1, control->Character);
      }
      if (bytes) {
        EXPECT_EQ(Describe(InTerminal(*bytes)), expected) << "terminal " << what;
      }
    }
  }
}

// The decision pinned: the keystrokes of the enhanced keyboard are none in every host, the
// 84-key keyboard's ones are stored.
TEST(HostKeys, EnhancedKeyboardKeystrokesAreNoneInEveryHost) {
  // The expected texts are written out instead of being read from the table, so a change in the
  // table itself fails here, where the tests above would follow it.
  struct Case {
    const char* What;
    SDL_Scancode Place;
    SDL_Keycode Symbol;
    KeyModifiers Held;
    const char* Terminal;
    const char* Expected;
  } cases[] = {
      {"F11", SDL_SCANCODE_F11, SDLK_F11, {}, "\x1b[23~", "none"},
      {"Shift+F12", SDL_SCANCODE_F12, SDLK_F12, {true, false, false}, "\x1b[24;2~", "none"},
      {"Ctrl+Up", SDL_SCANCODE_UP, SDLK_UP, {false, true, false}, "\x1b[1;5A", "none"},
      {"Alt+Up", SDL_SCANCODE_UP, SDLK_UP, {false, false, true}, "\x1b[1;3A", "none"},
      {"Ctrl+Del", SDL_SCANCODE_DELETE, SDLK_DELETE, {false, true, false}, "\x1b[3;5~", "none"},
      {"Alt+[", SDL_SCANCODE_UNKNOWN, '[', {false, false, true}, "\x1b;", "none"},
      {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, {false, true, false}, "\x1b[1;5D", "00:73"},
      {"Alt+F10", SDL_SCANCODE_F10, SDLK_F10, {false, false, true}, "\x1b[21;3~", "00:71"},
      {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, {false, true, false}, "\x1b[5;5~", "00:84"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(InWindow(c.Place, c.Symbol, c.Held)), c.Expected) << c.What;
    EXPECT_EQ(Describe(InTerminal(c.Terminal)), c.Expected) << c.What;
  }
}

TEST(HostKeys, TheHeadlessNamesGiveTheTableKeystrokes) {
  // Count must stay the last enumerator and the values must run from 0 without gaps, or keys would
  // be missed.
  for (int i = 0; i < static_cast<int>(BiosKey::Count); ++i) {
    const BiosKey key = static_cast<BiosKey>(i);
    ScriptedKey scripted;
    const bool known = ParseScriptedKey(BiosKeyName(key), scripted);
    const auto expected = FromTable(key, {});
    // A name whose key has no keystroke without modifiers, such as F11, must be refused, not
    // accepted with an empty key.
    EXPECT_EQ(known, expected.has_value()) << BiosKeyName(key);
    if (known) {
      EXPECT_EQ(Describe(scripted.Key), Describe(expected)) << BiosKeyName(key);
    }
  }
}

}  // namespace
