// The escape interpreter on the emulated text adapter: the character dispatch, the eleven
// commands and the parameter reader, drawing through the screen primitives of ScreenCells.
#include "console/AnsiInterpreter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/ScreenCells.h"
#include "console/TextConsole.h"
#include "platform/AnsiColours.h"

AnsiInterpreterState AnsiInterpreter;

namespace {

// The parameter reader on the parameter text as a view, consumed from the front.
int16_t ReadParam(std::string_view& params) {
  if (params.empty()) return 0;
  // The field up to the first ";" as an unsigned decimal number into a signed 32-bit value:
  // empty, not a number, or above 2147483647 is invalid and reads as 0.
  const size_t length = params.size();
  size_t i = 0;
  uint32_t value = 0;
  bool valid = true;
  for (; i < length && params[i] != ';'; ++i) {
    const char d = params[i];
    if (d < '0' || d > '9') {
      valid = false;
    } else if (valid) {
      uint64_t next = uint64_t(value) * 10 + uint64_t(d - '0');
      valid = next <= 2147483647u;
      value = static_cast<uint32_t>(next);
    }
  }
  const bool empty = i == 0;
  params.remove_prefix(i < length ? i + 1 : length);
  if (empty || !valid) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

// A count for the relative moves: below 1 is 1, then only the low 8 bits count.
int ReadCount(std::string_view& params) {
  int n = ReadParam(params);
  if (n < 1) n = 1;
  return n & 0xFF;
}

void MoveBy(int columns, int rows) {
  int x, y;
  ReadCursor(x, y);
  PlaceCursorInWindow(x + columns, y + rows);
}

void SelectGraphicRendition(std::string_view& params) {
  if (params.empty()) {
    UseNormalAttribute();
    return;
  }
  uint8_t a = Console.TextAttribute;
  while (!params.empty()) {
    int v = ReadParam(params);
    if (v < 0) v = 0;
    v &= 0xFF;
    switch (v) {
      case 0:
        a = 0x07;
        break;
      case 1:
        a |= 0x08;
        break;
      case 2:
        a &= 0xF7;
        break;
      case 5:
      case 6:
        a |= 0x80;
        break;
      case 7:  // reverse: foreground and background trade places
        a = static_cast<uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a >> 4) & 0x07));
        break;
      case 8:  // conceal: the foreground takes the background's colour
        a = static_cast<uint8_t>(((a & 0x70) >> 4) * 0x11);
        break;
      default:
        if (v >= 30 && v <= 37) {
          a = static_cast<uint8_t>((a & 0xF8) | PcColourOfAnsi(v - 30));
        } else if (v >= 40 && v <= 47) {
          a = static_cast<uint8_t>((a & 0x8F) | (PcColourOfAnsi(v - 40) << 4));
        }
        break;
    }
  }
  Console.TextAttribute = a;
}

bool IsParamChar(uint8_t c) {
  return (c >= '0' && c <= '9') || c == ';';
}

bool IsFinalLetter(uint8_t c) {
  switch (c) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'F':
    case 'H':
    case 'J':
    case 'K':
    case 'm':
    case 's':
    case 'u':
      return true;
    case 'g':
      return AnsiInterpreter.GlyphSequences;
    default:
      return false;
  }
}

// The commands that hand the cursor to a console operation.
void CarryOutConsoleCommand(uint8_t command, std::string_view& params) {
  AnsiInterpreterState& s = AnsiInterpreter;
  switch (command) {
    case 'F':
    case 'H': {
      int row = ReadCount(params);
      int column = ReadCount(params);
      HandOverCursor();
      MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
      break;
    }
    case 'J':
      if (ReadParam(params) == 2) {
        HandOverCursor();
        ClearWindow();
      }
      break;
    case 'K':
      HandOverCursor();
      ClearToLineEnd();
      break;
    case 's':
      HandOverCursor();
      s.SavedColumn = CursorColumn();
      s.SavedRow = CursorRow();
      break;
    case 'u':
      if (s.SavedColumn > 0 && s.SavedRow > 0) {
        HandOverCursor();
        MoveCursor(static_cast<uint8_t>(s.SavedColumn), static_cast<uint8_t>(s.SavedRow));
      }
      break;
    default:
      break;
  }
}

// Carries out a command on its parameter text; gives what the command left of the text.
std::string_view CarryOut(uint8_t command, std::string_view params) {
  switch (command) {
    case 'A':
      MoveBy(0, -ReadCount(params));
      break;
    case 'B':
      MoveBy(0, ReadCount(params));
      break;
    case 'C':
      MoveBy(ReadCount(params), 0);
      break;
    case 'D':
      MoveBy(-ReadCount(params), 0);
      break;
    case 'm':
      SelectGraphicRendition(params);
      break;
    case 'g':
      PutGlyph(static_cast<uint8_t>(ReadParam(params) & 0xFF));
      break;
    default:
      CarryOutConsoleCommand(command, params);
      break;
  }
  return params;
}

void Dispatch(uint8_t c) {
  AnsiInterpreterState& s = AnsiInterpreter;
  if (s.InSequence && s.AnsiEnabled) {
    if (IsFinalLetter(c)) {
      std::string_view rest = CarryOut(c, View(s.ParamText));
      std::memmove(s.ParamText.Chars, rest.data(), rest.size());
      s.ParamText.Length = static_cast<uint8_t>(rest.size());
      s.InSequence = false;
    } else if (IsParamChar(c)) {
      if (s.ParamText.Length < 255) {
        s.ParamText.Chars[s.ParamText.Length++] = static_cast<char>(c);
      } else {
        s.InSequence = false;
      }
    } else {
      s.InSequence = false;
    }
  } else if (c < 32) {
    switch (c) {
      case 7:
        RingBell();
        break;
      case 8:
        BackSpace();
        break;
      case 10:
        LineFeed();
        break;
      case 12:
        HandOverCursor();
        ClearWindow();
        break;
      case 13:
        CarriageReturn();
        break;
      case kEsc:
        if (s.PreviousChar == kEsc) PutGlyph(kEsc);
        break;
      default:
        PutGlyph(c);
        break;
    }
  } else if (s.PreviousChar == kEsc) {
    if (c == '[' && s.AnsiEnabled) {
      s.InSequence = true;
      s.ParamText.Length = 0;
    } else {
      PutGlyph(kEsc);
      PutGlyph(c);
    }
  } else {
    PutGlyph(c);
  }
  s.PreviousChar = c;
}

// With no sequence open and no ESC held back, a stretch of text goes to the screen a row's
// stretch at a time and a whole sequence within the run is carried out at once, as their
// characters one by one would. Gives how many characters it took.
size_t InterpretPlainRun(const uint8_t* chars, size_t count) {
  AnsiInterpreterState& s = AnsiInterpreter;
  size_t i = 0;
  while (i < count) {
    if (ActsAsGlyph(chars[i])) {
      i += PutGlyphRun(chars + i, count - i);
      continue;
    }
    if (chars[i] != kEsc || !s.AnsiEnabled || i + 2 >= count || chars[i + 1] != '[') break;
    const size_t first = i + 2;
    const size_t limit = std::min(count, first + 255);  // ParamText holds 255
    size_t end = first;
    while (end < limit && IsParamChar(chars[end])) ++end;
    if (end >= count || !IsFinalLetter(chars[end])) break;
    // The parameter text keeps what the command left of it, as when collected.
    std::string_view rest =
        CarryOut(chars[end], {reinterpret_cast<const char*>(chars + first), end - first});
    if (!rest.empty()) std::memcpy(s.ParamText.Chars, rest.data(), rest.size());
    s.ParamText.Length = static_cast<uint8_t>(rest.size());
    i = end + 1;
  }
  if (i > 0) s.PreviousChar = chars[i - 1];
  return i;
}

}  // namespace

int16_t NextParam(ShortString& params) {
  std::string_view rest = View(params);
  int16_t value = ReadParam(rest);
  std::memmove(params.Chars, rest.data(), rest.size());
  params.Length = static_cast<uint8_t>(rest.size());
  return value;
}

void InterpretChar(uint8_t c) {
  InterpretChars(&c, 1);
}

void InterpretChars(const uint8_t* chars, size_t count) {
  BeginScreenRun();
  const AnsiInterpreterState& s = AnsiInterpreter;
  size_t i = 0;
  while (i < count) {
    if (ScreenRunCached() && s.PreviousChar != kEsc && !(s.InSequence && s.AnsiEnabled)) {
      i += InterpretPlainRun(chars + i, count - i);
      if (i == count) break;
    }
    Dispatch(chars[i++]);
  }
  EndScreenRun();
}
