// Text files read line by line through a small buffer, with the line rules of the program.
#include "platform/TextFile.h"

namespace {

constexpr uint8_t kCtrlZ = 26;

// 0 with *c set, or 0 with atEnd when nothing is left; or an error number.
uint16_t Peek(TextFile& f, int& c) {
  if (f.Position >= f.Fill) {
    if (f.PhysicalEnd) {
      c = -1;
      return 0;
    }
    uint32_t got = 0;
    uint16_t error = ReadFile(f.Handle, f.Buffer, sizeof f.Buffer, got);
    if (error) return error;
    f.Fill = got;
    f.Position = 0;
    if (got == 0) {
      f.PhysicalEnd = true;
      c = -1;
      return 0;
    }
  }
  c = f.Buffer[f.Position];
  return 0;
}

}  // namespace

uint16_t OpenTextFile(TextFile& file, const ShortString& name) {
  file.Fill = 0;
  file.Position = 0;
  file.PhysicalEnd = false;
  return OpenFile(name, FileAccess::Read, file.Handle);
}

uint16_t CloseTextFile(TextFile& file) {
  uint16_t error = CloseFile(file.Handle);
  file.Handle = kNoFile;
  return error;
}

uint16_t ReadTextLine(TextFile& file, ShortString& line) {
  line.Length = 0;
  int c = 0;
  for (;;) {
    if (uint16_t e = Peek(file, c)) return e;
    if (c < 0 || c == kCtrlZ) return 0;  // Ctrl-Z stays: the text ends there
    ++file.Position;
    if (c == 13) break;
    AppendChar(line, static_cast<char>(c));
  }
  if (uint16_t e = Peek(file, c)) return e;
  if (c == 10) ++file.Position;
  return 0;
}

uint16_t TextFileAtEnd(TextFile& file, bool& atEnd) {
  int c = 0;
  uint16_t e = Peek(file, c);
  atEnd = c < 0 || c == kCtrlZ;
  return e;
}
