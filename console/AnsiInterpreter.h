// The escape interpreter behind AnsiOutput: printable characters go into the TextWindow in the
// TextAttribute, five control characters act, and ESC "[" parameters final-letter sequences
// move the cursor, clear, select colours and save or restore the cursor. Its state lasts the
// whole run and is carried from one write to the next.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ShortString.h"

struct AnsiInterpreterState {
  bool AnsiEnabled = true;   // sequences are recognised only while on
  bool InSequence = false;   // from the "[" after an ESC to the character that ends it
  ShortString ParamText;     // digits and ";" of the open sequence, at most 255
  uint8_t PreviousChar = 0;  // the character of the previous call, whatever it did
  uint16_t SavedColumn = 0;  // window-relative, 1-based; 0: nothing saved
  uint16_t SavedRow = 0;
  // ESC "[" code "g" writes glyph code (the low 8 bits) at the cursor, whatever it is, while on:
  // a control character the interpreter would act on can then be shown.
  bool GlyphSequences = false;
};

extern AnsiInterpreterState AnsiInterpreter;

// Handles one character.
void InterpretChar(uint8_t c);
// Handles a run of characters, first to last, exactly as that many InterpretChar calls do.
void InterpretChars(const uint8_t* chars, size_t count);

// Consumes the first field of a parameter text and gives its value: 0 for an empty text or
// field and for numbers beyond 2147483647, otherwise the number's low 16 bits, signed.
int16_t NextParam(ShortString& params);
