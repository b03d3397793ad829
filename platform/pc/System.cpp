// The run-time: Halt with its exit actions, the run-time error report, the 96,000-byte heap,
// and the command line and environment.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Environment.h"
#include "platform/Machine.h"
#include "platform/System.h"
#include "platform/pc/Pc.h"
#include "platform/pc/System.h"

namespace {

// The run-time's part of the machine's record: the exit actions and the heap's room.
RunTimeState& RunTime = Pc.RunTime;
// The command line, which the entry sets before the machine starts.
std::vector<std::string> Arguments;

uint32_t Granular(size_t bytes) {
  return static_cast<uint32_t>((bytes + 7) / 8 * 8);
}

void WriteToScreen(const std::string& text) {
  for (char c : text) {
    Registers r;
    r.SetAh(0x0E);
    r.SetAl(static_cast<uint8_t>(c));
    CallInterrupt(0x10, r);
  }
}

}  // namespace

void SetCommandLine(int argc, char** argv) {
  Arguments.clear();
  for (int i = 1; i < argc; ++i) Arguments.emplace_back(argv[i]);
}

int ParamCount() {
  return static_cast<int>(Arguments.size());
}

ShortString ParamStr(int i) {
  if (i < 1 || i > ParamCount()) return {};
  return MakeShortString(Arguments[i - 1]);
}

ShortString GetEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? MakeShortString(value) : ShortString{};
}

void AddExitAction(ExitAction action) {
  if (RunTime.ExitActionCount < RunTimeState::kMaxExitActions) {
    RunTime.ExitActions[RunTime.ExitActionCount++] = action;
  }
}

void Halt(int code) {
  if (!RunTime.Halting) {
    RunTime.Halting = true;
    // The last registered runs first, as a chain of exit procedures does.
    while (RunTime.ExitActionCount > 0) RunTime.ExitActions[--RunTime.ExitActionCount]();
  }
  TerminateMachine(code);
}

void RunError(int code, const char* place) {
  char line[400];
  std::snprintf(line, sizeof line, "Runtime error %03d at %s.\r\n", code, place);
  // After a picture the screen may be in a graphics mode: the report needs a text screen.
  if (!InTextMode()) {
    Registers r;
    r.ax = 0x0003;
    CallInterrupt(0x10, r);
  }
  WriteToScreen(line);
  Halt(code);
}

namespace {

void Reserve(size_t bytes, const char* place) {
  uint32_t need = Granular(bytes);
  if (need > RunTime.HeapFreeBytes) RunError(203, place);
  RunTime.HeapFreeBytes -= need;
}

}  // namespace

void* HeapAllocate(size_t bytes, const char* place) {
  Reserve(bytes, place);
  void* block = std::malloc(bytes ? bytes : 1);
  if (!block) RunError(203, place);
  return block;
}

void HeapFree(void* block, size_t bytes) {
  if (!block) return;
  std::free(block);
  RunTime.HeapFreeBytes += Granular(bytes);
}

uint32_t HeapFreeBytes() {
  return RunTime.HeapFreeBytes;
}

ShortString* HeapCopyString(const ShortString& s, const char* place) {
  // The heap is charged the length byte and the characters, exactly; the host block is a whole
  // record so that the copy can be used like any other ShortString.
  Reserve(s.Length + 1u, place);
  auto* copy = new ShortString;
  copy->Length = s.Length;
  std::memcpy(copy->Chars, s.Chars, s.Length);
  return copy;
}

void HeapFreeString(ShortString* s) {
  if (!s) return;
  RunTime.HeapFreeBytes += Granular(s->Length + 1u);
  delete s;
}
