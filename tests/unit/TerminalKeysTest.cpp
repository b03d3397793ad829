// The terminal's key sequences as BIOS keystrokes: a table of what terminals send and what the
// keyboard BIOS would have stored, the Esc timeout, and sequences of no key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/TerminalKeys.h"

namespace {

// Both arguments are uint8_t, so swapping character and scan code still compiles: K('q', 0x10) is
// the q key, character first. A character of 0 stands for a key that has no character, such as the
// cursor keys. A scan code of 0 is what the table expects for the UTF-8 characters of code page
// 437.
PcKey K(uint8_t character, uint8_t scan) {
  return PcKey::Keystroke(character, scan);
}

// A keypad key is expected by its name and not as a character and scan code, since which of these
// it gives depends on the NumLock state applied later.
PcKey Pad(KeypadKey pad) {
  return PcKey::Keypad(pad);
}

// Turns a key list into text so that one EXPECT_EQ compares number, order and values at once, and
// a failure prints readable keys. {kUp, K('q', 0x10)} gives "[00:48][71:10]", and an empty list
// gives an empty string.
std::string Describe(const std::vector<PcKey>& keys) {
  std::string out;
  // Room enough for either format: a keystroke takes 7 characters, and a keypad item 17 even with
  // the longest 32-bit int, plus the terminator.
  char item[32];
  for (const PcKey& k : keys) {
    // Only the fields that belong to the kind are printed, so a keypad key that carried a stray
    // character or scan code would still compare equal.
    if (k.Type == PcKey::Kind::Keypad) {
      std::snprintf(item, sizeof item, "[pad %d]", static_cast<int>(k.Pad));
    } else {
      std::snprintf(item, sizeof item, "[%02X:%02X]", k.Character, k.ScanCode);
    }
    out += item;
  }
  return out;
}

struct Case {
  const char* What;
  // A std::string and not a char pointer, because the input may hold a zero byte: Ctrl+@ is built
  // as std::string(1, '\0'), where a plain "\0" literal would convert to an empty string.
  std::string Bytes;
  // Empty means that the bytes must be consumed without giving a key.
  std::vector<PcKey> Keys;
};

// The cursor keys all have character 0, so the scan code alone tells them apart. Rows with Shift
// reuse these constants, while Ctrl+Left needs its own code, 0x73 instead of 0x4B.
const PcKey kUp = K(0, 0x48), kDown = K(0, 0x50), kRight = K(0, 0x4D), kLeft = K(0, 0x4B),
            kHome = K(0, 0x47), kEnd = K(0, 0x4F), kEsc = K(0x1B, 0x01);

TEST(TerminalKeys, SequencesOfTheCommonTerminalsBecomeBiosKeystrokes) {
  // The modifier parameter is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4: in "\x1b[1;7P", 7 - 1 = 6
  // is Alt and Ctrl, and Alt wins, giving 0x68. Where a hex digit follows Esc, the literal must be
  // split, as for alt+1, because a \x escape swallows every hex digit after it.
  const Case cases[] = {
      // Cursor keys: CSI and SS3 (application mode) forms, xterm modifiers, rxvt's own.
      {"up", "\x1b[A", {kUp}},
      {"down", "\x1b[B", {kDown}},
      {"right", "\x1b[C", {kRight}},
      {"left", "\x1b[D", {kLeft}},
      {"up, application mode", "\x1bOA", {kUp}},
      {"left, application mode", "\x1bOD", {kLeft}},
      {"shift+right (xterm)", "\x1b[1;2C", {kRight}},
      {"ctrl+up (xterm): enhanced only, none", "\x1b[1;5A", {}},
      {"ctrl+left (xterm)", "\x1b[1;5D", {K(0, 0x73)}},
      {"alt+down (xterm): enhanced only, none", "\x1b[1;3B", {}},
      {"ctrl+alt+right: alt wins, and gives none", "\x1b[1;7C", {}},
      {"ctrl+alt+F1: alt wins", "\x1b[1;7P", {K(0, 0x68)}},
      {"shift+up (rxvt)", "\x1b[a", {kUp}},
      {"ctrl+down (rxvt): none", "\x1bOb", {}},
      {"ctrl+left (rxvt)", "\x1bOd", {K(0, 0x73)}},
      {"alt+up (rxvt: Esc before): none", "\x1b\x1b[A", {}},
      {"alt+F1 (rxvt: Esc before)", "\x1b\x1b[11~", {K(0, 0x68)}},
      {"ctrl+left, old xterm", "\x1b[5D", {K(0, 0x73)}},
      // Home and End in every form.
      {"home (xterm)", "\x1b[H", {kHome}},
      {"home, application mode", "\x1bOH", {kHome}},
      {"home (VT220, Linux console)", "\x1b[1~", {kHome}},
      {"home (rxvt)", "\x1b[7~", {kHome}},
      {"end (xterm)", "\x1b[F", {kEnd}},
      {"end, application mode", "\x1bOF", {kEnd}},
      {"end (VT220, Linux console)", "\x1b[4~", {kEnd}},
      {"end (rxvt)", "\x1b[8~", {kEnd}},
      {"ctrl+home (xterm)", "\x1b[1;5H", {K(0, 0x77)}},
      // Paging, Insert, Delete.
      {"page up", "\x1b[5~", {K(0, 0x49)}},
      {"page down", "\x1b[6~", {K(0, 0x51)}},
      {"ctrl+page up (xterm)", "\x1b[5;5~", {K(0, 0x84)}},
      {"ctrl+page down (rxvt)", "\x1b[6^", {K(0, 0x76)}},
      {"insert", "\x1b[2~", {K(0, 0x52)}},
      {"delete", "\x1b[3~", {K(0, 0x53)}},
      {"shift+delete (rxvt)", "\x1b[3$", {K(0, 0x53)}},
      {"alt+delete: none", "\x1b[3;3~", {}},
      // Function keys.
      {"F1 (xterm)", "\x1bOP", {K(0, 0x3B)}},
      {"F2 (xterm)", "\x1bOQ", {K(0, 0x3C)}},
      {"F4 (xterm)", "\x1bOS", {K(0, 0x3E)}},
      {"F1 (VT220, rxvt)", "\x1b[11~", {K(0, 0x3B)}},
      {"F1 (Linux console)", "\x1b[[A", {K(0, 0x3B)}},
      {"F5 (Linux console)", "\x1b[[E", {K(0, 0x3F)}},
      {"F5", "\x1b[15~", {K(0, 0x3F)}},
      {"F6", "\x1b[17~", {K(0, 0x40)}},
      {"F9", "\x1b[20~", {K(0, 0x43)}},
      {"F10", "\x1b[21~", {K(0, 0x44)}},
      {"F11: enhanced only, none", "\x1b[23~", {}},
      {"F12: none", "\x1b[24~", {}},
      {"shift+F1 (xterm)", "\x1b[1;2P", {K(0, 0x54)}},
      {"shift+F1 (old xterm)", "\x1bO2P", {K(0, 0x54)}},
      {"ctrl+F5", "\x1b[15;5~", {K(0, 0x62)}},
      {"alt+F10", "\x1b[21;3~", {K(0, 0x71)}},
      // xterm's Meta (parameters 9 to 16, 1 + 8 + the others) is the PC's Alt, with the others
      // held or not: alt wins over shift and ctrl.
      {"meta+F1 (xterm 9)", "\x1b[1;9P", {K(0, 0x68)}},
      {"meta+shift+F1 (xterm 10)", "\x1b[1;10P", {K(0, 0x68)}},
      {"meta+alt+F1 (xterm 11)", "\x1b[1;11P", {K(0, 0x68)}},
      {"meta+alt+shift+F1 (xterm 12)", "\x1b[1;12P", {K(0, 0x68)}},
      {"meta+ctrl+F5 (xterm 13)", "\x1b[15;13~", {K(0, 0x6C)}},
      {"meta+ctrl+shift+F5 (xterm 14)", "\x1b[15;14~", {K(0, 0x6C)}},
      {"meta+ctrl+alt+F5 (xterm 15)", "\x1b[15;15~", {K(0, 0x6C)}},
      {"meta+ctrl+alt+shift+F5 (xterm 16)", "\x1b[15;16~", {K(0, 0x6C)}},
      {"meta+down (xterm 9): enhanced only, none", "\x1b[1;9B", {}},
      {"meta+shift+F1, old xterm", "\x1b[10P", {K(0, 0x68)}},
      {"shift+F12: none", "\x1b[24;2~", {}},
      {"shift+tab", "\x1b[Z", {K(0, 0x0F)}},
      // The keypad in application mode, left to the emulated NumLock.
      {"keypad 0", "\x1bOp", {Pad(KeypadKey::K0)}},
      {"keypad 8", "\x1bOx", {Pad(KeypadKey::K8)}},
      {"keypad 9", "\x1bOy", {Pad(KeypadKey::K9)}},
      {"keypad dot", "\x1bOn", {Pad(KeypadKey::Dot)}},
      {"keypad 5, application mode", "\x1bOE", {Pad(KeypadKey::K5)}},
      {"keypad 5 (xterm)", "\x1b[E", {Pad(KeypadKey::K5)}},
      {"keypad 5 (Linux console)", "\x1b[G", {Pad(KeypadKey::K5)}},
      {"keypad enter", "\x1bOM", {K(0x0D, 0x1C)}},
      {"keypad plus", "\x1bOk", {K('+', 0x4E)}},
      {"keypad minus", "\x1bOm", {K('-', 0x4A)}},
      {"keypad star", "\x1bOj", {K('*', 0x37)}},
      // The main block, Ctrl combinations among them; Ctrl+C is a key, not a signal.
      {"ctrl+c", "\x03", {K(0x03, 0x2E)}},
      {"ctrl+a", "\x01", {K(0x01, 0x1E)}},
      {"ctrl+z", "\x1a", {K(0x1A, 0x2C)}},
      {"ctrl+@", std::string(1, '\0'), {K(0x00, 0x03)}},
      {"ctrl+backslash", "\x1c", {K(0x1C, 0x2B)}},
      {"enter", "\r", {K(0x0D, 0x1C)}},
      {"ctrl+enter", "\n", {K(0x0A, 0x1C)}},
      {"tab", "\t", {K(0x09, 0x0F)}},
      {"backspace as DEL", "\x7f", {K(0x08, 0x0E)}},
      {"backspace as ^H", "\x08", {K(0x08, 0x0E)}},
      {"space", " ", {K(0x20, 0x39)}},
      {"letters", "aZ", {K('a', 0x1E), K('Z', 0x2C)}},
      {"digit and its shifted sign", "1!", {K('1', 0x02), K('!', 0x02)}},
      {"punctuation", ",~/", {K(',', 0x33), K('~', 0x29), K('/', 0x35)}},
      // Alt as an Esc before the key.
      {"alt+x", "\x1bx", {K(0, 0x2D)}},
      {"alt+X", "\x1bX", {K(0, 0x2D)}},
      {"alt+1",
       "\x1b"
       "1",
       {K(0, 0x78)}},
      {"alt+0",
       "\x1b"
       "0",
       {K(0, 0x81)}},
      {"alt+backspace: enhanced only, none", "\x1b\x7f", {}},
      {"alt+; : enhanced only, none", "\x1b;", {}},
      {"alt+!: the key of 1", "\x1b!", {K(0, 0x78)}},
      // Typed characters of code page 437 arrive as UTF-8.
      {"a-umlaut", "\xc3\xa4", {K(0x84, 0)}},
      {"full block", "\xe2\x96\x88", {K(0xDB, 0)}},
      {"smiling face", "\xe2\x98\xba", {K(0x01, 0)}},
      {"a character outside code page 437", "\xe2\x82\xac", {}},
      {"a stray continuation byte", "\x80q", {K('q', 0x10)}},
      // Sequences of no key are passed over whole.
      {"bracketed paste marks", "\x1b[200~x\x1b[201~", {K('x', 0x2D)}},
      {"focus in and out", "\x1b[I\x1b[O", {}},
      {"a device attributes report", "\x1b[?1;2c", {}},
      {"an SGR mouse report", "\x1b[<0;10;5M", {}},
      {"an unknown tilde key", "\x1b[99~", {}},
      {"a control inside a sequence", "\x1b[1\x03", {K(0x03, 0x2E)}},
      // Several at once.
      {"up, q, down", "\x1b[Aq\x1b[B", {kUp, K('q', 0x10), kDown}},
      {"two Esc keys", "\x1b\x1b", {kEsc, kEsc}},
      {"esc then alt+x", "\x1b\x1bx", {kEsc, K(0, 0x2D)}},
  };
  for (const Case& c : cases) {
    // A fresh list for each row, so that the keys of one row can't reach the comparison of the
    // next.
    std::vector<PcKey> keys;
    // True says that the timeout has passed, so a tail that could still grow is settled now. The
    // row of two Esc keys depends on it: with false the same bytes would wait.
    size_t used = ParseTerminalInput(c.Bytes, true, keys);
    // Checked apart from the keys, since a row that expects none would otherwise pass even if the
    // parser had stopped at its first byte.
    EXPECT_EQ(used, c.Bytes.size()) << c.What;
    EXPECT_EQ(Describe(keys), Describe(c.Keys)) << c.What;
  }
}

TEST(TerminalKeys, AnUnfinishedSequenceWaitsForTheRestUntilTheTimeout) {
  // Two Esc bytes count as unfinished because rxvt's Alt+Up begins with them. The last two entries
  // are UTF-8 characters cut short: E2 96 lacks the 88 that would make it the full block.
  const std::string unfinished[] = {"\x1b",     "\x1b[",     "\x1b[1;5", "\x1bO",   "\x1b[[",
                                    "\x1b\x1b", "\x1b\x1b[", "\xc3",     "\xe2\x96"};
  for (const std::string& bytes : unfinished) {
    std::vector<PcKey> keys;
    // The q in front shows that a complete key is delivered while the tail stays with the caller:
    // of the 6 bytes of q and "\x1b[1;5", exactly 1 is consumed.
    EXPECT_EQ(ParseTerminalInput("q" + bytes, false, keys), 1u) << Describe(keys);
    EXPECT_EQ(Describe(keys), Describe({K('q', 0x10)}));
  }
  // The rest arriving later completes the key.
  std::string input = "\x1b[1;5";
  std::vector<PcKey> keys;
  // Nothing is consumed, so the caller keeps all five bytes and passes them again from the Esc on,
  // with the new byte appended.
  EXPECT_EQ(ParseTerminalInput(input, false, keys), 0u);
  input += "D";
  EXPECT_EQ(ParseTerminalInput(input, false, keys), input.size());
  // Parameter 5 is 1 + 4, Ctrl, so the result is Ctrl+Left and not the plain 0x4B.
  EXPECT_EQ(Describe(keys), Describe({K(0, 0x73)}));
}

// Prefixes that wait in the test above are given here with the timeout passed. Esc and O become
// two keys, not Alt+O, although Esc and X do give Alt+X: O and [ also introduce sequences.
TEST(TerminalKeys, AfterTheTimeoutAnEscAloneIsTheEscKey) {
  struct Flushed {
    std::string Bytes;
    std::vector<PcKey> Keys;
  } cases[] = {
      {"\x1b", {kEsc}},
      {"\x1b\x1b", {kEsc, kEsc}},
      // The user's Esc followed by typed characters.
      {"\x1b[", {kEsc, K('[', 0x1A)}},
      {"\x1bO", {kEsc, K('O', 0x18)}},
      {"\xc3", {}},
  };
  for (const Flushed& c : cases) {
    std::vector<PcKey> keys;
    // The lone C3 gives no key but must still be consumed, or it would stay at the front of the
    // caller's input.
    EXPECT_EQ(ParseTerminalInput(c.Bytes, true, keys), c.Bytes.size());
    EXPECT_EQ(Describe(keys), Describe(c.Keys));
  }
}

// More parameters than the four a sequence keeps: the ones beyond them read as 0, so the keys
// stay the same as with the parameters left out (and nothing is read past the four).
TEST(TerminalKeys, ParametersBeyondTheFourKeptReadAsZero) {
  // The second and third rows mark the limit: a 5 in fifth place is dropped and leaves plain F1
  // (0x3B), while in fourth place it is still read as Ctrl and gives 0x5E. The x ending the last
  // row shows that parsing resumes right after the long sequence.
  const Case cases[] = {
      {"SS3 with five empty parameters", "\x1bO;;;;P", {K(0, 0x3B)}},
      {"SS3 with five parameters, the last a modifier", "\x1bO1;1;1;1;5P", {K(0, 0x3B)}},
      {"SS3 with four, the last Ctrl", "\x1bO1;1;1;5P", {K(0, 0x5E)}},
      {"CSI with six parameters", "\x1b[1;5;1;1;1;1D", {K(0, 0x73)}},
      {"many parameters, then a key",
       "\x1bO;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;Qx",
       {K(0, 0x3C), K('x', 0x2D)}},
  };
  for (const Case& c : cases) {
    std::vector<PcKey> keys;
    EXPECT_EQ(ParseTerminalInput(c.Bytes, true, keys), c.Bytes.size()) << c.What;
    EXPECT_EQ(Describe(keys), Describe(c.Keys)) << c.What;
  }
}

}  // namespace
