// Telling text art from other files by content, reading a file's SAUCE record, and making the
// description header a packed file gets.
#pragma once

#include <string>

struct ArtInfo {
  bool IsText = false;
  bool HasHeader = false;  // its first line already is a description header
  bool HasSauce = false;
  std::string SauceTitle;  // trimmed, as stored (code page 437)
  size_t TextEnd = 0;      // where the text ends: a Ctrl-Z, a SAUCE record or the end
};

// Text art: not empty, and apart from a SAUCE record (with its comments) and the end-of-file
// mark before it, at most one byte in a hundred is a control character other than ESC, CR,
// LF, TAB and FF; a run of four NULs, or bytes after a Ctrl-Z that are not a SAUCE record,
// make it binary.
ArtInfo ExamineFile(const std::string& bytes);
// The menu shows descriptions of up to 28 characters centred: the text with double quotes made
// single quotes, control characters made blanks, blanks trimmed, cut to 28 characters.
std::string MenuDescription(const std::string& text);
// The packed file: the header line, then the text with bare line feeds made CR LF (the viewer
// reads lines ending in CR), then everything from TextEnd on as it was.
std::string PackedFile(const std::string& bytes, const ArtInfo& info,
                       const std::string& description);
