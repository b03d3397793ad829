// Files of the current directory, reached by name without regard to letter case, with DOS
// error numbers: 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 6 invalid handle, 100 read error, 101 write error.
#pragma once

#include <cstdint>

#include "platform/ShortString.h"

using FileHandle = int;
constexpr FileHandle kNoFile = -1;

// ReadListed reads a name the directory search has just listed, which it has already found to
// be a regular file: the open takes no second look at the file's kind.
enum class FileAccess { Read, ReadListed, ReadWrite };

// Each returns 0 or a DOS error number.
uint16_t OpenFile(const ShortString& name, FileAccess access, FileHandle& handle);
// Reads up to count bytes; got says how many arrived (fewer at the end of the file).
uint16_t ReadFile(FileHandle handle, void* buffer, uint32_t count, uint32_t& got);
// One read: fewer bytes than asked when the file ends first (a regular file gives fewer only
// there). Both reads end the run when a signal has come (platform/pc/Signals.h).
uint16_t ReadFileOnce(FileHandle handle, void* buffer, uint32_t count, uint32_t& got);
uint16_t SeekFile(FileHandle handle, uint32_t position);
uint16_t GetFileSize(FileHandle handle, uint32_t& size);
uint16_t CloseFile(FileHandle handle);
