// ShortString helpers.
#include "platform/ShortString.h"

#include <algorithm>
#include <cstring>

ShortString MakeShortString(std::string_view text) {
  ShortString s;
  AppendText(s, text);
  return s;
}

void AppendText(ShortString& s, std::string_view text) {
  // Length is a byte, so room is never negative. With 250 characters held, a text of 10 adds its
  // first 5.
  size_t room = 255 - s.Length;
  size_t n = std::min(room, text.size());
  std::memcpy(s.Chars + s.Length, text.data(), n);
  s.Length = static_cast<uint8_t>(s.Length + n);
}

void AppendChar(ShortString& s, char c) {
  // A full string drops the character silently.
  if (s.Length < 255) s.Chars[s.Length++] = c;
}

ShortString LeftPart(const ShortString& s, int count) {
  ShortString r;
  // A negative count gives an empty string.
  r.Length = static_cast<uint8_t>(std::clamp<int>(count, 0, s.Length));
  std::memcpy(r.Chars, s.Chars, r.Length);
  return r;
}

bool operator==(const ShortString& a, const ShortString& b) {
  // Comparing views ignores leftover bytes beyond Length.
  return View(a) == View(b);
}

ShortString UpperCase(const ShortString& s) {
  ShortString r = s;
  for (int i = 0; i < r.Length; ++i) {
    if (r.Chars[i] >= 'a' && r.Chars[i] <= 'z') r.Chars[i] = static_cast<char>(r.Chars[i] - 32);
  }
  return r;
}
