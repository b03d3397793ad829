// The hosts agree on keys: every named key and every printable main-block key, with Shift,
// Ctrl, Alt and their pairs, gives the window, the terminal and the headless host's names the
// keystroke of the one BIOS table, and none where the standard read service gives none.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/common/KeyEvents.h"
#include "host/headless/HeadlessHost.h"
#include "host/terminal/TerminalKeys.h"
#include "platform/pc/BiosKeys.h"

namespace {

// A result as text: "none", or "CC:SS".
std::string Describe(const std::optional<PcKey>& key) {
  // The absence of a keystroke is a result like any other here, so a host that gives a key the
  // table lacks fails the same comparison as one that gives the wrong key.
  if (!key) return "none";
  if (key->Type != PcKey::Kind::Keystroke) return "not a keystroke";
  char text[16];
  // Both numbers are hexadecimal, the character first: 00:73 is character 0 with scan code 0x73.
  std::snprintf(text, sizeof text, "%02X:%02X", key->Character, key->ScanCode);
  return text;
}

// The expected side of the comparisons: the table's own answer for a named key, empty when the
// lookup reports that there is none.
std::optional<PcKey> FromTable(BiosKey key, KeyModifiers m) {
  PcKey stored;
  if (!BiosKeystroke(key, m, stored)) return std::nullopt;
  return stored;
}

// The same for a printable key, which is named by its unshifted character; Shift, Ctrl and Alt are
// passed beside it and not applied to it first.
std::optional<PcKey> FromMainTable(uint8_t plain, KeyModifiers m) {
  PcKey stored;
  if (!MainKeystroke(plain, m, stored)) return std::nullopt;
  return stored;
}

std::optional<PcKey> InWindow(KeyPlace place, uint32_t symbol, KeyModifiers m) {
  HostKeyEvent event;
  event.Place = place;
  event.Symbol = symbol;
  event.Modifiers = static_cast<uint16_t>((m.Shift ? kKeyShift : 0) | (m.Ctrl ? kKeyCtrl : 0) |
                                          (m.Alt ? kKeyAlt : 0));
  // A new entry for each call, so no half-typed Alt and keypad number carries over from one key to
  // the next.
  AltKeypadEntry entry;
  WindowKey key = MapKeyDown(event, false, entry);
  // Anything other than a PC key, such as an action of the window itself, counts as no keystroke.
  if (key.Type != WindowKey::Kind::Pc) return std::nullopt;
  return key.Key;
}

std::optional<PcKey> InTerminal(const std::string& bytes) {
  std::vector<PcKey> keys;
  ParseTerminalInput(bytes, true, keys);
  if (keys.empty()) return std::nullopt;
  // The bytes of one key must not fall apart into several keystrokes. If they do, the failure is
  // recorded and the first is still returned for comparison.
  EXPECT_EQ(keys.size(), 1u) << bytes;
  return keys[0];
}

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4.
int XtermModifier(KeyModifiers m) {
  // Ctrl alone gives 5, as in "\x1b[1;5A" for Ctrl+Up, and Shift+Ctrl gives 6.
  return 1 + (m.Shift ? 1 : 0) + (m.Alt ? 2 : 0) + (m.Ctrl ? 4 : 0);
}

// One key as each side knows it: by its BIOS name, by its place and symbol in a window event, and
// by its terminal sequence. A row must describe the same key in all its columns, or the hosts seem
// to disagree.
struct PlacedKey {
  BiosKey Key;
  KeyPlace Place;
  uint32_t Symbol;
  // xterm's form: a CSI final letter, or a number before "~" (0: neither).
  char Letter;
  // Used only when Letter is 0, as TerminalBytes looks at Letter first.
  int Tilde;
};

// The test of the named keys walks this table and not the enumeration, so a new key is covered
// there only once it has a row. Rows with neither a letter nor a number get their bytes from the
// switch in TerminalBytes.
const PlacedKey kKeys[] = {
    {BiosKey::Up, KeyPlace::ArrowUp, 0, 'A', 0},
    {BiosKey::Down, KeyPlace::ArrowDown, 0, 'B', 0},
    {BiosKey::Right, KeyPlace::ArrowRight, 0, 'C', 0},
    {BiosKey::Left, KeyPlace::ArrowLeft, 0, 'D', 0},
    {BiosKey::Home, KeyPlace::Home, 0, 'H', 0},
    {BiosKey::End, KeyPlace::End, 0, 'F', 0},
    {BiosKey::Ins, KeyPlace::Insert, 0, 0, 2},
    {BiosKey::Del, KeyPlace::Delete, 127, 0, 3},
    {BiosKey::PgUp, KeyPlace::PageUp, 0, 0, 5},
    {BiosKey::PgDn, KeyPlace::PageDown, 0, 0, 6},
    {BiosKey::F1, KeyPlace::F1, 0, 'P', 0},
    {BiosKey::F2, KeyPlace::F2, 0, 'Q', 0},
    {BiosKey::F3, KeyPlace::F3, 0, 'R', 0},
    {BiosKey::F4, KeyPlace::F4, 0, 'S', 0},
    {BiosKey::F5, KeyPlace::F5, 0, 0, 15},
    {BiosKey::F6, KeyPlace::F6, 0, 0, 17},
    {BiosKey::F7, KeyPlace::F7, 0, 0, 18},
    {BiosKey::F8, KeyPlace::F8, 0, 0, 19},
    {BiosKey::F9, KeyPlace::F9, 0, 0, 20},
    {BiosKey::F10, KeyPlace::F10, 0, 0, 21},
    {BiosKey::F11, KeyPlace::F11, 0, 0, 23},
    {BiosKey::F12, KeyPlace::F12, 0, 0, 24},
    {BiosKey::Esc, KeyPlace::Escape, 27, 0, 0},
    {BiosKey::Enter, KeyPlace::Enter, '\r', 0, 0},
    {BiosKey::Backspace, KeyPlace::Backspace, 8, 0, 0},
    {BiosKey::Tab, KeyPlace::Tab, 9, 0, 0},
    {BiosKey::Space, KeyPlace::Space, ' ', 0, 0},
    {BiosKey::KeypadSlash, KeyPlace::NumpadDivide, 0, 0, 0},
    {BiosKey::KeypadStar, KeyPlace::NumpadMultiply, 0, 0, 0},
    {BiosKey::KeypadMinus, KeyPlace::NumpadSubtract, 0, 0, 0},
    {BiosKey::KeypadPlus, KeyPlace::NumpadAdd, 0, 0, 0},
};

// The bytes a terminal sends for the key, where it can send that combination at all.
std::optional<std::string> TerminalBytes(const PlacedKey& k, KeyModifiers m) {
  const bool plain = !m.Shift && !m.Ctrl && !m.Alt;
  const std::string esc = "\x1b";
  if (k.Letter) {
    // Without modifiers F1 to F4 begin with Esc O and the cursor keys with Esc [. The comparison
    // relies on the function keys coming after the cursor keys in the enumeration. With a modifier
    // both take the same form: Shift+F1 is "\x1b[1;2P".
    if (plain) return esc + (k.Key >= BiosKey::F1 ? "O" : "[") + k.Letter;
    return esc + "[1;" + std::to_string(XtermModifier(m)) + k.Letter;
  }
  if (k.Tilde) {
    std::string number = std::to_string(k.Tilde);
    if (plain) return esc + "[" + number + "~";
    // Ctrl+PgUp, number 5 with modifier 5, becomes "\x1b[5;5~".
    return esc + "[" + number + ";" + std::to_string(XtermModifier(m)) + "~";
  }
  // The main-block keys with control bytes: only the combinations a terminal tells apart.
  const bool shiftOnly = m.Shift && !m.Ctrl && !m.Alt;
  const bool ctrlOnly = m.Ctrl && !m.Shift && !m.Alt;
  const bool altOnly = m.Alt && !m.Shift && !m.Ctrl;
  switch (k.Key) {
    case BiosKey::Esc:
      // The three combinations send the same byte, so the test can pass only if the table gives
      // them the same keystroke as well. The same holds for the other cases that join plain and
      // Shift.
      if (plain || shiftOnly || ctrlOnly) return esc;
      return std::nullopt;
    case BiosKey::Enter:
      if (plain || shiftOnly) return std::string("\r");
      if (ctrlOnly) return std::string("\n");
      if (altOnly) return esc + "\r";
      return std::nullopt;
    case BiosKey::Backspace:
      // The terminal's Backspace sends 7F, although the window's row for the key carries the
      // symbol 8.
      if (plain || shiftOnly) return std::string("\x7f");
      if (altOnly) return esc + "\x7f";
      return std::nullopt;
    case BiosKey::Tab:
      if (plain) return std::string("\t");
      // Shift+Tab has a sequence of its own, the back tab, so it can be told from Tab.
      if (shiftOnly) return esc + "[Z";
      if (altOnly) return esc + "\t";
      return std::nullopt;
    case BiosKey::Space:
      if (plain || shiftOnly) return std::string(" ");
      if (altOnly) return esc + " ";
      return std::nullopt;
    case BiosKey::KeypadSlash:
      // The keypad's operators have their own sequences in the terminal's application keypad mode;
      // outside it they would look like the main block's characters.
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

// The members are Shift, Ctrl and Alt in that order. All three held together is the one
// combination left out.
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
      const std::string what = NameOf(m) + BiosKeyName(k.Key);
      // The table is asked once, and both hosts are held to that answer, including "none".
      const std::string expected = Describe(FromTable(k.Key, m));
      // Alt+Enter is the window's own full-screen switch.
      if (!(k.Key == BiosKey::Enter && m.Alt)) {
        EXPECT_EQ(Describe(InWindow(k.Place, k.Symbol, m)), expected) << "window " << what;
      }
      // A combination the terminal cannot send is skipped for the terminal only; the window has
      // been checked by then.
      if (auto bytes = TerminalBytes(k, m)) {
        EXPECT_EQ(Describe(InTerminal(*bytes)), expected) << "terminal " << what;
      }
    }
  }
}

TEST(HostKeys, TheWindowAndTheTerminalGiveTheTableKeystrokesOfEveryMainBlockKey) {
  // Unshifted characters of the US layout, one for each key. The shifted ones are not listed but
  // come from the table.
  const std::string plains = "abcdefghijklmnopqrstuvwxyz1234567890-=[];'`\\,./";
  for (char plainChar : plains) {
    const uint8_t plain = static_cast<uint8_t>(plainChar);
    // The result is used without a test, so every character in the list must have a keystroke with
    // Shift in the table.
    const uint8_t shifted = FromMainTable(plain, {true, false, false})->Character;
    for (const KeyModifiers& m : kCombinations) {
      const std::string what = NameOf(m) + plainChar;
      const std::string expected = Describe(FromMainTable(plain, m));
      // The window is given the unshifted symbol even when Shift is held, so the mapping itself
      // has to apply the modifier. With no place given, the symbol alone names the key.
      EXPECT_EQ(Describe(InWindow(KeyPlace::None, plain, m)), expected) << "window " << what;
      // What a terminal sends: the character, Esc before it for Alt, a control byte for Ctrl
      // where one exists. A terminal cannot tell Ctrl+H, I, J, M and [ from Backspace, Tab,
      // Ctrl+Enter, Enter and Esc, nor Alt+O and Alt+[ from the start of a sequence: those
      // are left out.
      std::optional<std::string> bytes;
      const uint8_t character = m.Shift ? shifted : plain;
      // This looks at the key and not at the typed character, so it leaves out these keys with
      // Ctrl in each combination.
      if (std::string("hijm[").find(plainChar) != std::string::npos && m.Ctrl) continue;
      // This looks at the typed character: Alt+Shift+O is left out, while Alt+O without Shift
      // sends a small o and is still checked.
      if ((character == 'O' || character == '[') && m.Alt) continue;
      if (!m.Ctrl) {
        std::string typed(1, static_cast<char>(character));
        bytes = m.Alt ? "\x1b" + typed : typed;
      } else if (!m.Alt && !m.Shift) {
        // The control byte is the character the table itself gives, 1 for Ctrl+A. Where the table
        // has none, and for Ctrl together with Shift or Alt, no bytes are set and only the window
        // is checked.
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
  // The expected results are written out instead of read from the table, so a change to the table
  // shows up here even when all hosts follow it. Esc [ begins a sequence, so the row for Alt+[
  // gives the terminal Esc and a semicolon instead.
  struct Case {
    const char* What;
    KeyPlace Place;
    uint32_t Symbol;
    KeyModifiers Held;
    const char* Terminal;
    const char* Expected;
  } cases[] = {
      {"F11", KeyPlace::F11, 0, {}, "\x1b[23~", "none"},
      {"Shift+F12", KeyPlace::F12, 0, {true, false, false}, "\x1b[24;2~", "none"},
      {"Ctrl+Up", KeyPlace::ArrowUp, 0, {false, true, false}, "\x1b[1;5A", "none"},
      {"Alt+Up", KeyPlace::ArrowUp, 0, {false, false, true}, "\x1b[1;3A", "none"},
      {"Ctrl+Del", KeyPlace::Delete, 127, {false, true, false}, "\x1b[3;5~", "none"},
      {"Alt+[", KeyPlace::None, '[', {false, false, true}, "\x1b;", "none"},
      {"Ctrl+Left", KeyPlace::ArrowLeft, 0, {false, true, false}, "\x1b[1;5D", "00:73"},
      {"Alt+F10", KeyPlace::F10, 0, {false, false, true}, "\x1b[21;3~", "00:71"},
      {"Ctrl+PgUp", KeyPlace::PageUp, 0, {false, true, false}, "\x1b[5;5~", "00:84"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(InWindow(c.Place, c.Symbol, c.Held)), c.Expected) << c.What;
    EXPECT_EQ(Describe(InTerminal(c.Terminal)), c.Expected) << c.What;
  }
}

TEST(HostKeys, TheHeadlessNamesGiveTheTableKeystrokes) {
  // This needs the enumeration to run from 0 without gaps and Count to stay last.
  for (int i = 0; i < static_cast<int>(BiosKey::Count); ++i) {
    const BiosKey key = static_cast<BiosKey>(i);
    ScriptedKey scripted;
    const bool known = ParseScriptedKey(BiosKeyName(key), scripted);
    const auto expected = FromTable(key, {});
    // A name must be accepted exactly when the table has a keystroke for the bare key, so F11,
    // which has none, must be refused as a name.
    EXPECT_EQ(known, expected.has_value()) << BiosKeyName(key);
    if (known) {
      EXPECT_EQ(Describe(scripted.Key), Describe(expected)) << BiosKeyName(key);
    }
  }
}

}  // namespace
