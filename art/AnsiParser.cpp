// The ANSI art parser's state machine (after the one terminals use), with one change for art:
// a byte of 0x80 or more cannot be part of a sequence in code page 437 text, so it ends an
// open CSI and is drawn, rather than being swallowed with the text after it.
#include "art/AnsiParser.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCan = 0x18;
constexpr uint8_t kSub = 0x1A;
constexpr uint8_t kBel = 0x07;

// Parameters are written as they open, so only the counts need clearing.
void StartSequence(AnsiParser& p) {
  AnsiEvent& e = p.Pending;
  e.Private = 0;
  e.Intermediate = 0;
  e.Count = 0;
  e.TooMany = false;
  e.Colons = 0;
}

const AnsiEvent* Emit(AnsiParser& p, AnsiEventKind kind, uint8_t byte, uint8_t intermediate = 0) {
  p.Single.Kind = kind;
  p.Single.Byte = byte;
  p.Single.Intermediate = intermediate;
  return &p.Single;
}

// The current parameter (the last one) receives a digit; the first digit opens it.
void AddDigit(AnsiParser& p, uint8_t digit) {
  AnsiEvent& e = p.Pending;
  if (e.Count == 0) {
    e.Count = 1;
    e.Parameters[0] = -1;
  }
  if (e.TooMany) return;  // a digit of a parameter past the limit
  int& value = e.Parameters[e.Count - 1];
  if (value < 0) value = 0;
  value = value * 10 + (digit - '0');
  if (value > kAnsiMaxParameter) value = kAnsiMaxParameter;
}

void AddSeparator(AnsiParser& p, bool colon) {
  AnsiEvent& e = p.Pending;
  if (e.Count == 0) {  // an empty first parameter
    e.Count = 1;
    e.Parameters[0] = -1;
  }
  if (e.Count < kAnsiMaxParameters) {
    if (colon) e.Colons |= 1u << e.Count;
    e.Parameters[e.Count++] = -1;
  } else {
    e.TooMany = true;
  }
}

const AnsiEvent* FinishCsi(AnsiParser& p, uint8_t final) {
  p.State = AnsiParserState::Ground;
  p.Pending.Kind = AnsiEventKind::Csi;
  p.Pending.Byte = final;
  return &p.Pending;
}

}  // namespace

bool AnsiParserInsideSequence(const AnsiParser& parser) {
  return parser.State != AnsiParserState::Ground;
}

const AnsiEvent* FeedAnsiParser(AnsiParser& p, uint8_t b) {
  using S = AnsiParserState;
  // Inside a control string everything is its content until the string terminator.
  if (p.State == S::ControlString) {
    if (b == kEsc) {
      p.State = S::ControlStringEscape;
    } else if ((p.Osc && b == kBel) || b == kCan || b == kSub) {
      p.State = S::Ground;
      return Emit(p, AnsiEventKind::ControlString, b);
    }
    return nullptr;
  }
  if (p.State == S::ControlStringEscape) {
    if (b == '\\') {
      p.State = S::Ground;
      return Emit(p, AnsiEventKind::ControlString, b);
    }
    p.State = b == kEsc ? S::ControlStringEscape : S::ControlString;
    return nullptr;
  }

  if (b == kEsc) {  // begins a new sequence wherever it stands
    StartSequence(p);
    p.State = S::Escape;
    return nullptr;
  }
  if (b < 0x20) {
    if (p.State != S::Ground && (b == kCan || b == kSub)) {  // cancels the sequence
      p.State = S::Ground;
      return nullptr;
    }
    return Emit(p, AnsiEventKind::Control, b);
  }

  switch (p.State) {
    case S::Ground:
      return Emit(p, AnsiEventKind::Print, b);
    case S::Escape:
      if (b == '[') {
        p.State = S::CsiParameters;
        return nullptr;
      }
      if (b == 'P' || b == ']' || b == 'X' || b == '^' || b == '_') {
        p.Osc = b == ']';
        p.State = S::ControlString;
        return nullptr;
      }
      if (b >= 0x20 && b <= 0x2F) {
        p.Pending.Intermediate = b;
        p.State = S::EscapeIntermediate;
        return nullptr;
      }
      if (b >= 0x30 && b <= 0x7E) {
        p.State = S::Ground;
        return Emit(p, AnsiEventKind::Escape, b);
      }
      p.State = S::Ground;  // ESC before a glyph: the glyph is drawn
      return Emit(p, AnsiEventKind::Print, b);
    case S::EscapeIntermediate:
      if (b >= 0x20 && b <= 0x2F) {
        p.Pending.Intermediate = b;
        return nullptr;
      }
      if (b >= 0x30 && b <= 0x7E) {
        p.State = S::Ground;
        return Emit(p, AnsiEventKind::Escape, b, p.Pending.Intermediate);
      }
      p.State = S::Ground;
      return Emit(p, AnsiEventKind::Print, b);
    case S::CsiParameters:
      if (b >= '0' && b <= '9') {
        AddDigit(p, b);
        return nullptr;
      }
      if (b == ';' || b == ':') {  // a colon starts a sub-parameter (38:2::r:g:b)
        AddSeparator(p, b == ':');
        return nullptr;
      }
      if (b >= '<' && b <= '?') {  // a private marker belongs at the start only
        if (p.Pending.Count == 0 && p.Pending.Private == 0) {
          p.Pending.Private = b;
        } else {
          p.State = S::CsiIgnore;
        }
        return nullptr;
      }
      [[fallthrough]];
    case S::CsiIntermediate:
      if (b >= 0x20 && b <= 0x2F) {
        p.Pending.Intermediate = b;
        p.State = S::CsiIntermediate;
        return nullptr;
      }
      if (b >= 0x40 && b <= 0x7E) return FinishCsi(p, b);
      if (b >= 0x80) {
        p.State = S::Ground;
        return Emit(p, AnsiEventKind::Print, b);
      }
      p.State = S::CsiIgnore;  // a parameter byte after an intermediate
      return nullptr;
    case S::CsiIgnore:
      if (b >= 0x40 && b <= 0x7E) {
        p.State = S::Ground;
        return nullptr;
      }
      if (b >= 0x80) {
        p.State = S::Ground;
        return Emit(p, AnsiEventKind::Print, b);
      }
      return nullptr;
    case S::ControlString:
    case S::ControlStringEscape:
      break;
  }
  return nullptr;
}
