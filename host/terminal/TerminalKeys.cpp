// Terminal input to BIOS keystrokes.
#include "host/terminal/TerminalKeys.h"

#include "platform/pc/Cp437.h"
#include "platform/pc/ScanCodes.h"

namespace {

constexpr uint8_t kEsc = 0x1B;

// Modifier bits as xterm numbers them (its parameter is 1 + these).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// An extended key's scan codes: plain, with Shift, with Ctrl, with Alt.
struct ExtendedKey {
  uint8_t Plain, Shift, Ctrl, Alt;
};

enum Named {
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kNamedCount
};

constexpr ExtendedKey kExtended[kNamedCount] = {
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4D, 0x4D, 0x74, 0x9D},
    {0x4B, 0x4B, 0x73, 0x9B}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
    {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
    {0x53, 0x53, 0x93, 0xA3}, {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69},
    {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C},
    {0x40, 0x59, 0x63, 0x6D}, {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B},
    {0x86, 0x88, 0x8A, 0x8C}};

PcKey Keystroke(uint8_t character, uint8_t scan) {
  return PcKey::Keystroke(character, scan);
}

PcKey Keypad(KeypadKey pad) {
  return PcKey::Keypad(pad);
}

// As the BIOS ranks them: Alt first, then Ctrl, then Shift.
PcKey Extended(int named, int modifiers) {
  const ExtendedKey& k = kExtended[named];
  if (modifiers & (kAlt | kMeta)) return Keystroke(0, k.Alt);
  if (modifiers & kCtrl) return Keystroke(0, k.Ctrl);
  if (modifiers & kShift) return Keystroke(0, k.Shift);
  return Keystroke(0, k.Plain);
}

// A key of the main block by the byte it sends, Ctrl combinations included.
bool PlainKey(uint8_t b, PcKey& key) {
  switch (b) {
    case '\r':
      key = Keystroke(0x0D, 0x1C);
      return true;
    case '\n':  // Ctrl+Enter
      key = Keystroke(0x0A, 0x1C);
      return true;
    case '\t':
      key = Keystroke(0x09, 0x0F);
      return true;
    case 0x7F:  // Backspace, as most terminals send it
    case 0x08:  // and as the others do
      key = Keystroke(0x08, 0x0E);
      return true;
    case 0x00:  // Ctrl+@ (Ctrl+2)
      key = Keystroke(0x00, 0x03);
      return true;
    case 0x1C:
      key = Keystroke(0x1C, 0x2B);
      return true;
    case 0x1D:
      key = Keystroke(0x1D, 0x1B);
      return true;
    case 0x1E:
      key = Keystroke(0x1E, 0x07);
      return true;
    case 0x1F:
      key = Keystroke(0x1F, 0x0C);
      return true;
    default:
      break;
  }
  if (b >= 0x01 && b <= 0x1A) {  // Ctrl+A to Ctrl+Z, Ctrl+C among them
    key = Keystroke(b, MainKeyScanCode(static_cast<uint8_t>('a' + b - 1)));
    return true;
  }
  if (b >= 0x20 && b < 0x7F) {
    key = Keystroke(b, MainKeyScanCode(b));
    return true;
  }
  return false;
}

// Alt with a main-block key: character 0 and the key's scan code; the digit row, "-" and "="
// have codes of their own.
bool AltKey(uint8_t b, PcKey& key) {
  if (b >= '1' && b <= '9') return key = Keystroke(0, static_cast<uint8_t>(0x78 + b - '1')), true;
  switch (b) {
    case '0':
      key = Keystroke(0, 0x81);
      return true;
    case '-':
      key = Keystroke(0, 0x82);
      return true;
    case '=':
      key = Keystroke(0, 0x83);
      return true;
    case ' ':
      key = Keystroke(' ', 0x39);
      return true;
    case '\r':
      key = Keystroke(0, 0x1C);
      return true;
    case '\t':
      key = Keystroke(0, 0xA5);
      return true;
    case 0x7F:
    case 0x08:
      key = Keystroke(0, 0x0E);
      return true;
    default:
      break;
  }
  if (b > 0x20 && b < 0x7F && MainKeyScanCode(b) != 0) {
    key = Keystroke(0, MainKeyScanCode(b));
    return true;
  }
  return false;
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
int TildeKey(int number) {
  switch (number) {
    case 1:  // VT220 Find, the Linux console's Home
    case 7:  // rxvt
      return kHome;
    case 2:
      return kIns;
    case 3:
      return kDel;
    case 4:  // VT220 Select, the Linux console's End
    case 8:  // rxvt
      return kEnd;
    case 5:
      return kPgUp;
    case 6:
      return kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kF1 + number - 11;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kF6 + number - 17;
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      return -1;
  }
}

// The keys that end in a letter, in both CSI and SS3 forms.
int LetterKey(char final) {
  switch (final) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return kF1 + (final - 'P');
    default:
      return -1;
  }
}

// rxvt's Shift (CSI) and Ctrl (SS3) cursor keys end in a lower-case letter.
int RxvtArrow(char final) {
  if (final < 'a' || final > 'd') return -1;
  static const int kArrows[4] = {kUp, kDown, kRight, kLeft};
  return kArrows[final - 'a'];
}

bool CsiKey(const Parameters& p, char final, int modifiers, PcKey& key) {
  if (p.Private) return false;
  int first = p.Count >= 1 ? p.Values[0] : 0;
  if (p.Count >= 2) modifiers |= ModifiersOf(p.Values[1]);
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    int named = TildeKey(first);
    if (named < 0) return false;
    if (final == '^') modifiers |= kCtrl;
    if (final == '$') modifiers |= kShift;
    if (final == '@') modifiers |= kCtrl | kShift;
    key = Extended(named, modifiers);
    return true;
  }
  if (final == 'Z') {  // Shift+Tab
    key = Keystroke(0, 0x0F);
    return true;
  }
  if (final == 'E' || final == 'G') {  // keypad 5 (xterm, the Linux console)
    key = Keypad(KeypadKey::K5);
    return true;
  }
  int arrow = RxvtArrow(final);
  if (arrow >= 0) {
    key = Extended(arrow, modifiers | kShift);
    return true;
  }
  int named = LetterKey(final);
  if (named < 0) return false;
  // "CSI 1 ; m X" carries the modifiers second; a lone number before the letter is an old
  // form of them.
  if (p.Count == 1 && first > 1) modifiers |= ModifiersOf(first);
  key = Extended(named, modifiers);
  return true;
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
  int arrow = RxvtArrow(final);
  if (arrow >= 0) {
    key = Extended(arrow, modifiers | kCtrl);
    return true;
  }
  int named = LetterKey(final);
  if (named < 0) return false;
  key = Extended(named, modifiers);
  return true;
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
    key = Extended(kF1 + (f - 'A'), modifiers);
    return Scan::Key;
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
      if (AltKey(next, key)) {
        keys.push_back(key);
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
