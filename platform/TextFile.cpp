// Text files read line by line through a small buffer, with the line rules of the program.
#include "platform/TextFile.h"

namespace {

constexpr uint8_t kCtrlZ = 26;
// Large enough that a long file takes few reads, small enough to be read between two looks at
// the end signals in a moment.
constexpr uint32_t kBlockBytes = 64 * 1024;

// 0 with *c set, or 0 with atEnd when nothing is left; or an error number.
uint16_t Peek(TextFile& f, int& c) {
  if (f.Position >= f.Fill) {
    if (f.PhysicalEnd) {
      c = -1;
      return 0;
    }
    uint32_t got = 0;
    if (f.Buffer.empty()) f.Buffer.resize(kBlockBytes);
    uint16_t error = ReadFile(f.Handle, f.Buffer.data(), kBlockBytes, got);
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

uint16_t OpenTextFile(TextFile& file, const ShortString& name, FileAccess access) {
  file.Fill = 0;
  file.Position = 0;
  file.PhysicalEnd = false;
  return OpenFile(name, access, file.Handle);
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

uint16_t ReadTextHeader(TextFile& file, ShortString& line) {
  line.Length = 0;
  uint8_t bytes[255];
  uint32_t got = 0;
  if (uint16_t e = ReadFileOnce(file.Handle, bytes, sizeof bytes, got)) return e;
  for (uint32_t i = 0; i < got && bytes[i] != 13 && bytes[i] != kCtrlZ; ++i) {
    AppendChar(line, static_cast<char>(bytes[i]));
  }
  return 0;
}

uint16_t TextFileAtEnd(TextFile& file, bool& atEnd) {
  int c = 0;
  uint16_t e = Peek(file, c);
  atEnd = c < 0 || c == kCtrlZ;
  return e;
}
