// Splitting ANSI art into what it says: printable bytes, control bytes, and complete escape
// and control sequences with their parameters. A state machine over single bytes, so that a
// sequence cut short, a sequence of a kind nobody knows, or a control string (sixel pictures,
// terminal titles) never eats the text around it and never draws as text.
#pragma once

#include <cstdint>

enum class AnsiEventKind : uint8_t {
  None,           // the byte was part of a sequence not yet complete, or of one ignored
  Print,          // Byte is to be drawn (code page 437)
  Control,        // Byte is a control character (below 0x20, not ESC)
  Csi,            // ESC [ ... Final
  Escape,         // ESC Final (with any intermediates), other than the introducers below
  ControlString,  // a DCS, OSC, SOS, PM or APC string ended (its content is never drawn)
};

constexpr int kAnsiMaxParameters = 16;
constexpr int kAnsiMaxParameter = 65535;  // a larger number is taken as this

struct AnsiEvent {
  AnsiEventKind Kind = AnsiEventKind::None;
  uint8_t Byte = 0;          // the printed or control byte, or the sequence's final byte
  uint8_t Private = 0;       // a CSI's private marker ('?', '=', '<', '>'), else 0
  uint8_t Intermediate = 0;  // the last intermediate byte (0x20-0x2F), else 0
  int Count = 0;             // parameters given (an empty one counts, as -1)
  int Parameters[kAnsiMaxParameters] = {};
  bool TooMany = false;  // more parameters than kAnsiMaxParameters: the rest were dropped
  uint32_t Colons = 0;   // bit n: parameter n follows a colon (a sub-parameter), not a semicolon

  bool Colon(int n) const { return n < kAnsiMaxParameters && (Colons >> n & 1) != 0; }

  // The nth parameter, or fallback when it is absent or empty.
  int Parameter(int n, int fallback) const {
    return n < Count && Parameters[n] >= 0 ? Parameters[n] : fallback;
  }
};

enum class AnsiParserState : uint8_t {
  Ground,
  Escape,
  EscapeIntermediate,
  CsiParameters,
  CsiIntermediate,
  CsiIgnore,
  ControlString,
  ControlStringEscape,
};

struct AnsiParser {
  AnsiParserState State = AnsiParserState::Ground;
  AnsiEvent Pending;  // the sequence being collected
  AnsiEvent Single;   // a byte's event: printed, control, escape, end of a control string
  bool Osc = false;   // the control string is an OSC, which a BEL also ends
};

// Feeds one byte; the event it completes (held in the parser until the next byte), or null.
// A control byte inside a CSI is reported at once and the sequence goes on, as terminals do.
const AnsiEvent* FeedAnsiParser(AnsiParser& parser, uint8_t byte);
// True while a sequence or control string is open (at the end of the input: it was cut short).
bool AnsiParserInsideSequence(const AnsiParser& parser);
