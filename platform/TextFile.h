// Reading files as text: a line ends at a carriage return, a line feed right after it belongs
// to no line, Ctrl-Z (26) ends the text, and a line keeps at most 255 characters (the rest of a
// longer line is passed over). Lines are read through a buffer of large blocks; a file's first
// line alone takes one small read.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Files.h"
#include "platform/ShortString.h"

struct TextFile {
  FileHandle Handle = kNoFile;
  std::vector<uint8_t> Buffer;  // a block, made at the first read
  uint32_t Fill = 0;
  uint32_t Position = 0;
  bool PhysicalEnd = false;
};

// Each returns 0 or a DOS error number.
// access: Read, or ReadListed for a name the directory search has just given.
uint16_t OpenTextFile(TextFile& file, const ShortString& name,
                      FileAccess access = FileAccess::Read);
uint16_t CloseTextFile(TextFile& file);
// Reads one line (up to CR or Ctrl-Z or the end; at most 255 characters kept), then consumes
// the CR and a LF right after it.
uint16_t ReadTextLine(TextFile& file, ShortString& line);
// Reads the first line as ReadTextLine does, in one read of its 255 characters: nothing after
// them is read (the file is left at no particular place, to be closed).
uint16_t ReadTextHeader(TextFile& file, ShortString& line);
// True when nothing is left or the next character is Ctrl-Z.
uint16_t TextFileAtEnd(TextFile& file, bool& atEnd);
