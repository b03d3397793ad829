// The keyboard BIOS's keystrokes by key and modifiers.
#include "platform/pc/BiosKeys.h"

namespace {

// A keystroke as the buffer holds it (scan code high, character low), or none.
constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t K(uint8_t character, uint8_t scan) {
  return static_cast<uint16_t>(character | (scan << 8));
}
constexpr uint16_t X(uint8_t scan) {  // an extended key: character 0
  return K(0, scan);
}

struct NamedKey {
  const char* Name;
  uint16_t Plain, Shift, Ctrl, Alt;
};

// In BiosKey order. Shift leaves the grey keys as they are; kNone marks the keystrokes only
// the enhanced read service gives.
constexpr NamedKey kNamedKeys[static_cast<int>(BiosKey::Count)] = {
    {"Esc", K(0x1B, 0x01), K(0x1B, 0x01), K(0x1B, 0x01), kNone},
    {"Enter", K(0x0D, 0x1C), K(0x0D, 0x1C), K(0x0A, 0x1C), kNone},
    {"Backspace", K(0x08, 0x0E), K(0x08, 0x0E), K(0x7F, 0x0E), kNone},
    {"Tab", K(0x09, 0x0F), X(0x0F), kNone, kNone},
    {"Space", K(' ', 0x39), K(' ', 0x39), K(' ', 0x39), K(' ', 0x39)},
    {"Up", X(0x48), X(0x48), kNone, kNone},
    {"Down", X(0x50), X(0x50), kNone, kNone},
    {"Left", X(0x4B), X(0x4B), X(0x73), kNone},
    {"Right", X(0x4D), X(0x4D), X(0x74), kNone},
    {"Home", X(0x47), X(0x47), X(0x77), kNone},
    {"End", X(0x4F), X(0x4F), X(0x75), kNone},
    {"PgUp", X(0x49), X(0x49), X(0x84), kNone},
    {"PgDn", X(0x51), X(0x51), X(0x76), kNone},
    {"Ins", X(0x52), X(0x52), kNone, kNone},
    {"Del", X(0x53), X(0x53), kNone, kNone},
    {"F1", X(0x3B), X(0x54), X(0x5E), X(0x68)},
    {"F2", X(0x3C), X(0x55), X(0x5F), X(0x69)},
    {"F3", X(0x3D), X(0x56), X(0x60), X(0x6A)},
    {"F4", X(0x3E), X(0x57), X(0x61), X(0x6B)},
    {"F5", X(0x3F), X(0x58), X(0x62), X(0x6C)},
    {"F6", X(0x40), X(0x59), X(0x63), X(0x6D)},
    {"F7", X(0x41), X(0x5A), X(0x64), X(0x6E)},
    {"F8", X(0x42), X(0x5B), X(0x65), X(0x6F)},
    {"F9", X(0x43), X(0x5C), X(0x66), X(0x70)},
    {"F10", X(0x44), X(0x5D), X(0x67), X(0x71)},
    {"F11", kNone, kNone, kNone, kNone},
    {"F12", kNone, kNone, kNone, kNone},
    {"KeypadSlash", K('/', 0x35), K('/', 0x35), kNone, kNone},
    {"KeypadStar", K('*', 0x37), K('*', 0x37), kNone, kNone},
    {"KeypadMinus", K('-', 0x4A), K('-', 0x4A), kNone, kNone},
    {"KeypadPlus", K('+', 0x4E), K('+', 0x4E), kNone, kNone},
};

// The printable main-block keys other than the letters, by their unshifted character: the
// shifted character, the Ctrl keystroke and the Alt scan code (kNone / 0: none).
struct MainKey {
  char Plain, Shifted;
  uint16_t Ctrl;
  uint8_t AltScan;
};

constexpr MainKey kMainKeys[] = {
    {'1', '!', kNone, 0x78},
    {'2', '@', X(0x03), 0x79},
    {'3', '#', kNone, 0x7A},
    {'4', '$', kNone, 0x7B},
    {'5', '%', kNone, 0x7C},
    {'6', '^', K(0x1E, 0x07), 0x7D},
    {'7', '&', kNone, 0x7E},
    {'8', '*', kNone, 0x7F},
    {'9', '(', kNone, 0x80},
    {'0', ')', kNone, 0x81},
    {'-', '_', K(0x1F, 0x0C), 0x82},
    {'=', '+', kNone, 0x83},
    {'[', '{', K(0x1B, 0x1A), 0},
    {']', '}', K(0x1D, 0x1B), 0},
    {';', ':', kNone, 0},
    {'\'', '"', kNone, 0},
    {'`', '~', kNone, 0},
    {'\\', '|', K(0x1C, 0x2B), 0},
    {',', '<', kNone, 0},
    {'.', '>', kNone, 0},
    {'/', '?', kNone, 0},
};

// Characters 32 to 126 in order; each key's code appears for its plain and its shifted
// character.
constexpr uint8_t kScanOfPrintable[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// The keypad in KeypadKey order (0 to 9, then the dot).
constexpr uint8_t kKeypadScan[11] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C,
                                     0x4D, 0x47, 0x48, 0x49, 0x53};
constexpr uint8_t kKeypadCtrlScan[11] = {0, 0x75, 0, 0x76, 0x73, 0, 0x74, 0x77, 0, 0x84, 0};

bool Stored(uint16_t code, PcKey& keystroke) {
  if (code == kNone) return false;
  keystroke = PcKey::Keystroke(static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8));
  return true;
}

}  // namespace

bool BiosKeystroke(BiosKey key, KeyModifiers m, PcKey& keystroke) {
  const NamedKey& k = kNamedKeys[static_cast<int>(key)];
  return Stored(m.Alt ? k.Alt : m.Ctrl ? k.Ctrl : m.Shift ? k.Shift : k.Plain, keystroke);
}

bool MainKeystroke(uint8_t plain, KeyModifiers m, PcKey& keystroke) {
  // Ctrl and Alt together with a main-block key store nothing.
  if (m.Alt && m.Ctrl) return false;
  if (plain >= 'a' && plain <= 'z') {
    uint8_t scan = MainKeyScanCode(plain);
    if (m.Alt) return Stored(X(scan), keystroke);
    if (m.Ctrl) return Stored(K(static_cast<uint8_t>(plain - 'a' + 1), scan), keystroke);
    bool upper = m.Shift != m.CapsLock;
    return Stored(K(static_cast<uint8_t>(upper ? plain - 'a' + 'A' : plain), scan), keystroke);
  }
  for (const MainKey& k : kMainKeys) {
    if (static_cast<uint8_t>(k.Plain) != plain) continue;
    uint8_t scan = MainKeyScanCode(plain);
    if (m.Alt) return k.AltScan && Stored(X(k.AltScan), keystroke);
    if (m.Ctrl) return Stored(k.Ctrl, keystroke);
    return Stored(K(static_cast<uint8_t>(m.Shift ? k.Shifted : k.Plain), scan), keystroke);
  }
  return false;
}

bool MainKeyOf(uint8_t character, uint8_t& plain, bool& shift) {
  if (character >= 'a' && character <= 'z') return plain = character, shift = false, true;
  if (character >= 'A' && character <= 'Z') {
    return plain = static_cast<uint8_t>(character - 'A' + 'a'), shift = true, true;
  }
  for (const MainKey& k : kMainKeys) {
    if (static_cast<uint8_t>(k.Plain) == character) {
      return plain = character, shift = false, true;
    }
    if (static_cast<uint8_t>(k.Shifted) == character) {
      return plain = static_cast<uint8_t>(k.Plain), shift = true, true;
    }
  }
  return false;
}

uint8_t MainKeyScanCode(uint8_t character) {
  if (character < 32 || character > 126) return 0;
  return kScanOfPrintable[character - 32];
}

uint8_t KeypadScanCode(KeypadKey key) {
  return kKeypadScan[static_cast<int>(key)];
}
uint8_t KeypadCtrlScanCode(KeypadKey key) {
  return kKeypadCtrlScan[static_cast<int>(key)];
}

const char* BiosKeyName(BiosKey key) {
  return kNamedKeys[static_cast<int>(key)].Name;
}

bool BiosKeyByName(std::string_view name, BiosKey& key) {
  for (int i = 0; i < static_cast<int>(BiosKey::Count); ++i) {
    if (name == kNamedKeys[i].Name) {
      key = static_cast<BiosKey>(i);
      return true;
    }
  }
  return false;
}
