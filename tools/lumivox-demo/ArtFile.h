// An art file of the collection: its name, its description header, its ANSI body and, for
// some, a SAUCE record after an end-of-file mark.
#pragma once

#include <string>

struct SauceInfo {
  std::string Title, Author, Group, Date;  // Date as CCYYMMDD
  int Width = 80, Lines = 0;
};

struct ArtFile {
  std::string FileName;
  std::string Description;  // at most 28 characters, no double quote
  std::string Body;         // code page 437 text with escape sequences, CR LF line ends
  bool HasSauce = false;
  SauceInfo Sauce;
};

// The 128-byte SAUCE record for a file whose text is fileSize bytes long.
std::string MakeSauceRecord(const SauceInfo& sauce, size_t fileSize);
// The file's bytes: the header line, the body and, with a SAUCE record, Ctrl-Z and the record.
std::string ArtFileBytes(const ArtFile& art);
// The art as an artist's file holds it: the body and, with a SAUCE record, Ctrl-Z and the
// record (no header: the collection's files are made from this through the reflow).
std::string ArtSourceBytes(const ArtFile& art);
