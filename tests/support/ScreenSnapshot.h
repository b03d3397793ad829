// A snapshot of what the ANSI console leaves behind: all of text memory, the cursor, the
// attribute and the interpreter's state, for comparing two ways of producing the same screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/AnsiInterpreter.h"
#include "console/TextConsole.h"
#include "platform/pc/Pc.h"
#include "tests/support/TestMachine.h"

struct ScreenSnapshot {
  std::vector<uint8_t> Memory;
  int Column = 0, Row = 0;  // the hardware cursor, 1-based
  uint8_t Attribute = 0;
  AnsiInterpreterState State;
  bool InterruptsEnabled = false;
};

inline ScreenSnapshot TakeScreenSnapshot() {
  ScreenSnapshot s;
  s.Memory.assign(Pc.TextMemory, Pc.TextMemory + sizeof Pc.TextMemory);
  CursorAt(s.Column, s.Row);
  s.Attribute = Console.TextAttribute;
  s.State = AnsiInterpreter;
  s.InterruptsEnabled = Pc.InterruptsEnabled;
  return s;
}

// What differs between two snapshots, or an empty string.
inline std::string SnapshotDifference(const ScreenSnapshot& a, const ScreenSnapshot& b) {
  std::string d;
  for (size_t i = 0; i < a.Memory.size() && i < b.Memory.size(); ++i) {
    if (a.Memory[i] != b.Memory[i]) {
      d += "text memory at offset " + std::to_string(i) + "; ";
      break;
    }
  }
  if (a.Column != b.Column || a.Row != b.Row) d += "cursor; ";
  if (a.Attribute != b.Attribute) d += "attribute; ";
  const AnsiInterpreterState &x = a.State, &y = b.State;
  if (x.InSequence != y.InSequence || !(x.ParamText == y.ParamText)) d += "sequence; ";
  if (x.PreviousChar != y.PreviousChar) d += "previous character; ";
  if (x.SavedColumn != y.SavedColumn || x.SavedRow != y.SavedRow) d += "saved position; ";
  if (a.InterruptsEnabled != b.InterruptsEnabled) d += "interrupt flag; ";
  return d;
}
