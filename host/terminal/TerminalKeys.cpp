// Terminal input to BIOS keystrokes.
#include "host/terminal/TerminalKeys.h"

#include "platform/Cp437.h"
#include "platform/pc/BiosKeys.h"

namespace {

constexpr uint8_t kEsc = 0x1B;

// Modifier bits as xterm numbers them (its parameter is 1 + these).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

constexpr BiosKey kNoKey = BiosKey::Count;

BiosKey Plus(BiosKey first, int steps) {
  return static_cast<BiosKey>(static_cast<int>(first) + steps);
}

PcKey Keystroke(uint8_t character, uint8_t scan) {
  return PcKey::Keystroke(character, scan);
}

PcKey Keypad(KeypadKey pad) {
  return PcKey::Keypad(pad);
}

KeyModifiers Held(int modifiers) {
  KeyModifiers held;
  held.Shift = modifiers & kShift;
  held.Ctrl = modifiers & kCtrl;
  held.Alt = modifiers & (kAlt | kMeta);
  return held;
}

// The keystroke of a named key through the BIOS table; false when the BIOS stores none.
bool Extended(BiosKey named, int modifiers, PcKey& key) {
  return BiosKeystroke(named, Held(modifiers), key);
}

// A key of the main block by the byte it sends, Ctrl combinations included.
bool PlainKey(uint8_t b, PcKey& key) {
  KeyModifiers ctrl;
  ctrl.Ctrl = true;
  switch (b) {
    case '\r':
      return BiosKeystroke(BiosKey::Enter, {}, key);
    case '\n':  // Ctrl+Enter
      return BiosKeystroke(BiosKey::Enter, ctrl, key);
    case '\t':
      return BiosKeystroke(BiosKey::Tab, {}, key);
    case 0x7F:  // Backspace, as most terminals send it
    case 0x08:  // and as the others do
      return BiosKeystroke(BiosKey::Backspace, {}, key);
    case 0x00:  // Ctrl+@ (Ctrl+2)
      return MainKeystroke('2', ctrl, key);
    case 0x1C:
      return MainKeystroke('\\', ctrl, key);
    case 0x1D:
      return MainKeystroke(']', ctrl, key);
    case 0x1E:
      return MainKeystroke('6', ctrl, key);
    case 0x1F:
      return MainKeystroke('-', ctrl, key);
    case ' ':
      return BiosKeystroke(BiosKey::Space, {}, key);
    default:
      break;
  }
  if (b >= 0x01 && b <= 0x1A) {  // Ctrl+A to Ctrl+Z, Ctrl+C among them
    return MainKeystroke(static_cast<uint8_t>('a' + b - 1), ctrl, key);
  }
  if (b > 0x20 && b < 0x7F) {
    uint8_t plain = 0;
    bool shift = false;
    if (MainKeyOf(b, plain, shift)) {
      KeyModifiers held;
      held.Shift = shift;
      return MainKeystroke(plain, held, key);
    }
    key = Keystroke(b, MainKeyScanCode(b));
    return true;
  }
  return false;
}

// Alt with a main-block key (the byte after an Esc): NotAlt when the byte is no such key (the
// Esc is a key of its own), else whether the BIOS stores a keystroke for it.
enum class AltResult { Key, NoKey, NotAlt };

AltResult AltKey(uint8_t b, PcKey& key) {
  KeyModifiers alt;
  alt.Alt = true;
  bool stored = false;
  switch (b) {
    case ' ':
      stored = BiosKeystroke(BiosKey::Space, alt, key);
      break;
    case '\r':
      stored = BiosKeystroke(BiosKey::Enter, alt, key);
      break;
    case '\t':
      stored = BiosKeystroke(BiosKey::Tab, alt, key);
      break;
    case 0x7F:
    case 0x08:
      stored = BiosKeystroke(BiosKey::Backspace, alt, key);
      break;
    default: {
      uint8_t plain = 0;
      if (b <= 0x20 || b >= 0x7F || !MainKeyOf(b, plain, alt.Shift)) return AltResult::NotAlt;
      stored = MainKeystroke(plain, alt, key);
      break;
    }
  }
  return stored ? AltResult::Key : AltResult::NoKey;
}

// The parameters of a sequence: numbers separated by ";" (missing ones are 0). Count goes on
// past the four kept; the ones after them read as 0.
struct Parameters {
  int Values[4] = {};
  int Count = 0;
  bool Private = false;  // a "?", "<", "=" or ">" among them: a report, no key
  int At(int index) const { return index >= 0 && index < 4 ? Values[index] : 0; }
};

Parameters ReadParameters(std::string_view text) {
  Parameters p;
  if (text.empty()) return p;
  p.Count = 1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (p.Count <= 4) {
        int& v = p.Values[p.Count - 1];
        if (v < 10000) v = v * 10 + (c - '0');
      }
    } else if (c == ';' || c == ':') {
      ++p.Count;
    } else {
      p.Private = true;
    }
  }
  return p;
}

int ModifiersOf(int parameter) {
  return parameter > 1 ? parameter - 1 : 0;
}

// The keys whose sequences end in "~" (and rxvt's "^", "$", "@"), by their number.
BiosKey TildeKey(int number) {
  switch (number) {
    case 1:  // VT220 Find, the Linux console's Home
    case 7:  // rxvt
      return BiosKey::Home;
    case 2:
      return BiosKey::Ins;
    case 3:
      return BiosKey::Del;
    case 4:  // VT220 Select, the Linux console's End
    case 8:  // rxvt
      return BiosKey::End;
    case 5:
      return BiosKey::PgUp;
    case 6:
      return BiosKey::PgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Plus(BiosKey::F1, number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Plus(BiosKey::F6, number - 17);
    case 23:
      return BiosKey::F11;
    case 24:
      return BiosKey::F12;
    default:
      return kNoKey;
  }
}

// The keys that end in a letter, in both CSI and SS3 forms.
BiosKey LetterKey(char final) {
  switch (final) {
    case 'A':
      return BiosKey::Up;
    case 'B':
      return BiosKey::Down;
    case 'C':
      return BiosKey::Right;
    case 'D':
      return BiosKey::Left;
    case 'H':
      return BiosKey::Home;
    case 'F':
      return BiosKey::End;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Plus(BiosKey::F1, final - 'P');
    default:
      return kNoKey;
  }
}

// rxvt's Shift (CSI) and Ctrl (SS3) cursor keys end in a lower-case letter.
BiosKey RxvtArrow(char final) {
  if (final < 'a' || final > 'd') return kNoKey;
  static const BiosKey kArrows[4] = {BiosKey::Up, BiosKey::Down, BiosKey::Right, BiosKey::Left};
  return kArrows[final - 'a'];
}

bool CsiKey(const Parameters& p, char final, int modifiers, PcKey& key) {
  if (p.Private) return false;
  int first = p.Count >= 1 ? p.Values[0] : 0;
  if (p.Count >= 2) modifiers |= ModifiersOf(p.Values[1]);
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    BiosKey named = TildeKey(first);
    if (named == kNoKey) return false;
    if (final == '^') modifiers |= kCtrl;
    if (final == '$') modifiers |= kShift;
    if (final == '@') modifiers |= kCtrl | kShift;
    return Extended(named, modifiers, key);
  }
  if (final == 'Z') {  // Shift+Tab
    key = Keystroke(0, 0x0F);
    return true;
  }
  if (final == 'E' || final == 'G') {  // keypad 5 (xterm, the Linux console)
    key = Keypad(KeypadKey::K5);
    return true;
  }
  BiosKey arrow = RxvtArrow(final);
  if (arrow != kNoKey) {
    return Extended(arrow, modifiers | kShift, key);
  }
  BiosKey named = LetterKey(final);
  if (named == kNoKey) return false;
  // "CSI 1 ; m X" carries the modifiers second; a lone number before the letter is an old
  // form of them.
  if (p.Count == 1 && first > 1) modifiers |= ModifiersOf(first);
  return Extended(named, modifiers, key);
}

bool Ss3Key(const Parameters& p, char final, int modifiers, PcKey& key) {
  if (p.Count >= 1) modifiers |= ModifiersOf(p.At(p.Count - 1));
  if (final >= 'p' && final <= 'y') {  // the keypad's digits in application mode
    key = Keypad(static_cast<KeypadKey>(final - 'p'));
    return true;
  }
  switch (final) {
    case 'n':
      key = Keypad(KeypadKey::Dot);
      return true;
    case 'E':
      key = Keypad(KeypadKey::K5);
      return true;
    case 'M':
      key = Keystroke(0x0D, 0x1C);
      return true;
    case 'j':
      key = Keystroke('*', 0x37);
      return true;
    case 'k':
      key = Keystroke('+', 0x4E);
      return true;
    case 'm':
      key = Keystroke('-', 0x4A);
      return true;
    case 'o':
      key = Keystroke('/', 0x35);
      return true;
    case 'l':
      key = Keystroke(',', 0x33);
      return true;
    case 'X':
      key = Keystroke('=', 0x0D);
      return true;
    default:
      break;
  }
  BiosKey arrow = RxvtArrow(final);
  if (arrow != kNoKey) {
    return Extended(arrow, modifiers | kCtrl, key);
  }
  BiosKey named = LetterKey(final);
  if (named == kNoKey) return false;
  return Extended(named, modifiers, key);
}

enum class Scan { Key, NoKey, Unfinished, Broken };

// An escape sequence at input[at] (the Esc): its length and its key, with the modifiers given
// (Alt when another Esc came before it).
Scan ReadSequence(std::string_view in, size_t at, int modifiers, size_t& length, PcKey& key) {
  size_t i = at + 1;
  if (i >= in.size()) return Scan::Unfinished;
  char introducer = in[i++];
  if (introducer != '[' && introducer != 'O') return Scan::Broken;
  // The Linux console's F1 to F5: "CSI [ A" to "CSI [ E".
  if (introducer == '[' && i < in.size() && in[i] == '[') {
    if (i + 1 >= in.size()) return Scan::Unfinished;
    char f = in[i + 1];
    length = i + 2 - at;
    if (f < 'A' || f > 'E') return Scan::NoKey;
    return Extended(Plus(BiosKey::F1, f - 'A'), modifiers, key) ? Scan::Key : Scan::NoKey;
  }
  size_t parametersStart = i;
  while (i < in.size() && static_cast<uint8_t>(in[i]) >= 0x30 &&
         static_cast<uint8_t>(in[i]) <= 0x3F) {
    ++i;
  }
  size_t parametersEnd = i;
  // rxvt ends some sequences in "$", which is otherwise an intermediate byte.
  if (introducer == '[' && i < in.size() && in[i] == '$') {
    length = i + 1 - at;
    Parameters p = ReadParameters(in.substr(parametersStart, parametersEnd - parametersStart));
    return CsiKey(p, '$', modifiers, key) ? Scan::Key : Scan::NoKey;
  }
  while (i < in.size() && static_cast<uint8_t>(in[i]) >= 0x20 &&
         static_cast<uint8_t>(in[i]) <= 0x2F) {
    ++i;
  }
  if (i >= in.size()) return Scan::Unfinished;
  uint8_t final = static_cast<uint8_t>(in[i]);
  if (final < 0x40 || final > 0x7E) {
    // Not a sequence after all: what came so far is passed over, the odd byte read anew.
    length = i - at;
    return Scan::NoKey;
  }
  length = i + 1 - at;
  Parameters p = ReadParameters(in.substr(parametersStart, parametersEnd - parametersStart));
  bool known = introducer == '[' ? CsiKey(p, static_cast<char>(final), modifiers, key)
                                 : Ss3Key(p, static_cast<char>(final), modifiers, key);
  return known ? Scan::Key : Scan::NoKey;
}

// The code page 437 character a typed Unicode character stands for, if any.
bool Cp437Of(char32_t cp, uint8_t& c) {
  for (int v = 1; v < 256; ++v) {
    if (Cp437ToUnicode(static_cast<uint8_t>(v)) == cp) {
      c = static_cast<uint8_t>(v);
      return true;
    }
  }
  return false;
}

// A UTF-8 character at input[at]: its length (0 when unfinished), or 1 for a stray byte.
size_t ReadUtf8(std::string_view in, size_t at, char32_t& cp, bool& valid) {
  uint8_t lead = static_cast<uint8_t>(in[at]);
  size_t need = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  valid = false;
  if (need == 0 || lead >= 0xF5) return 1;
  cp = lead & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < need; ++k) {
    if (at + k >= in.size()) return 0;
    uint8_t b = static_cast<uint8_t>(in[at + k]);
    if ((b & 0xC0) != 0x80) return k;
    cp = (cp << 6) | (b & 0x3F);
  }
  valid = true;
  return need;
}

}  // namespace

size_t ParseTerminalInput(std::string_view in, bool flush, std::vector<PcKey>& keys) {
  size_t i = 0;
  while (i < in.size()) {
    uint8_t b = static_cast<uint8_t>(in[i]);
    PcKey key;
    if (b == kEsc) {
      if (i + 1 >= in.size()) {
        if (!flush) return i;
        keys.push_back(Keystroke(0x1B, 0x01));
        ++i;
        continue;
      }
      uint8_t next = static_cast<uint8_t>(in[i + 1]);
      // Esc before a sequence: Alt with that key (rxvt, and xterm's metaSendsEscape).
      size_t at = next == kEsc ? i + 1 : i;
      size_t length = 0;
      Scan scan = Scan::Broken;
      if (next == '[' || next == 'O' ||
          (next == kEsc && i + 2 < in.size() && (in[i + 2] == '[' || in[i + 2] == 'O'))) {
        scan = ReadSequence(in, at, at != i ? kAlt : 0, length, key);
      } else if (next == kEsc && i + 2 >= in.size() && !flush) {
        return i;
      }
      if (scan == Scan::Unfinished) {
        if (!flush) return i;
        keys.push_back(Keystroke(0x1B, 0x01));
        ++i;
        continue;
      }
      if (scan == Scan::Key || scan == Scan::NoKey) {
        if (scan == Scan::Key) keys.push_back(key);
        i = at + length;
        continue;
      }
      // Esc before a main-block key: Alt with it; before anything else, Esc on its own.
      AltResult alt = AltKey(next, key);
      if (alt != AltResult::NotAlt) {
        if (alt == AltResult::Key) keys.push_back(key);
        i += 2;
      } else {
        keys.push_back(Keystroke(0x1B, 0x01));
        ++i;
      }
      continue;
    }
    if (b < 0x80) {
      if (PlainKey(b, key)) keys.push_back(key);
      ++i;
      continue;
    }
    char32_t cp = 0;
    bool valid = false;
    size_t length = ReadUtf8(in, i, cp, valid);
    if (length == 0) {
      if (!flush) return i;
      break;  // an unfinished character at the very end: nothing
    }
    uint8_t c = 0;
    if (valid && Cp437Of(cp, c)) keys.push_back(Keystroke(c, 0));
    i += length;
  }
  return in.size();
}
