// The program's run-time: its end, the exit actions that run however it ends, the run-time
// error report, and the heap of 96,000 bytes that holds descriptions and viewed lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ShortString.h"

// Ends the program with the exit code after running the exit actions (last registered first).
[[noreturn]] void Halt(int code);
using ExitAction = void (*)();
void AddExitAction(ExitAction action);
// Writes "Runtime error NNN at PLACE." on the screen and ends with code as exit code.
[[noreturn]] void RunError(int code, const char* place);

constexpr uint32_t kHeapSize = 96000;
// A heap copy of n bytes takes the smallest multiple of 8 that is at least n; when it does not
// fit, the program ends with run-time error 203.
void* HeapAllocate(size_t bytes, const char* place);
void HeapFree(void* block, size_t bytes);
uint32_t HeapFreeBytes();
// A heap copy of a ShortString (length byte and characters); freed with HeapFreeString.
ShortString* HeapCopyString(const ShortString& s, const char* place);
void HeapFreeString(ShortString* s);
