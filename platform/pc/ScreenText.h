// The text screen as text: the dump format of the headless host and the final screen that
// every host leaves when the program ends (written by host/common/FinalScreen.h and the
// terminal host).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// "mode M cursor C,R shown|hidden dac startup|black|other t=MS" and a line end.
std::string DumpHeaderLine(int64_t nowMicros);
// 25 lines of 80 UTF-8 glyphs, then 25 lines of 160 hex digits (the attributes).
std::string TextDump();
// The final screen as text: rows 1 to the last non-blank row, CP437 turned into UTF-8, with or
// without SGR colours. Nothing when the display is not in a text mode.
std::string FinalScreenText(bool colours);

// Where the final screen goes, piece by piece: the one composer below serves every host (the
// string above, and the terminal's own colour depth written without allocating, as its crash
// handlers need).
struct FinalScreenSink {
  const char* LineEnd = "\n";
  size_t LineEndSize = 1;
  virtual void Put(const char* data, size_t size) = 0;
  // The SGR parameters of a colour ("38;2;R;G;B", "48;5;N" ...), no lead-in or final, at most
  // 19 bytes; the length written.
  virtual size_t FormatColour(char* out, uint32_t rgb, bool background) = 0;
  virtual void Flush() {}

 protected:
  ~FinalScreenSink() = default;
};
// Rows 1 to the last non-blank row; trailing blanks go (in colour, only those on a black
// background); colours as SGR sequences, mode 7's underline as ";4", a blink as ";5". Nothing
// outside a text mode.
void ComposeFinalScreen(FinalScreenSink& sink, bool colours);
