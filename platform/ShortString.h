// ShortString: the program's one string type, a length byte and at most 255 bytes of code
// page 437 text. Copies and appends cut at the capacity, as the program expects.
#pragma once

#include <cstdint>
#include <string_view>

struct ShortString {
  uint8_t Length = 0;
  char Chars[255] = {};
};

// A ShortString holding the first 255 bytes of text.
ShortString MakeShortString(std::string_view text);
// The characters as a view (valid while the string lives).
inline std::string_view View(const ShortString& s) {
  return {s.Chars, s.Length};
}
// The byte at 1-based position i (1..Length).
inline uint8_t ByteAt(const ShortString& s, int i) {
  return static_cast<uint8_t>(s.Chars[i - 1]);
}
// Appends what fits of text.
void AppendText(ShortString& s, std::string_view text);
void AppendChar(ShortString& s, char c);
// The first count bytes of s (all of them when count exceeds the length).
ShortString LeftPart(const ShortString& s, int count);
bool operator==(const ShortString& a, const ShortString& b);
// A copy with the letters a to z made capitals (nothing else changes).
ShortString UpperCase(const ShortString& s);
