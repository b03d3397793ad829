// The text screen as text: the dump format of the headless host and the final screen that
// every host leaves on standard output when the program ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// "mode M cursor C,R shown|hidden dac startup|black|other t=MS" and a line end.
std::string DumpHeaderLine(int64_t nowMicros);
// 25 lines of 80 UTF-8 glyphs, then 25 lines of 160 hex digits (the attributes).
std::string TextDump();
// Rows 1 to the last non-blank row, CP437 turned into UTF-8; with SGR colours when the stream
// is a terminal. Nothing when the display is not in a text mode. A failed write is reported on
// standard error.
void WriteFinalScreen(FILE* out);
// The same with colours chosen by the caller.
std::string FinalScreenText(bool colours);
