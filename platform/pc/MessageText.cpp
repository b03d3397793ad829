// Quoting outside text for messages.
#include "platform/pc/MessageText.h"

#include <cstdio>

std::string QuotedForMessage(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Unsigned, so that byte 0xE9 prints as E9 where a signed char would give FFFFFFE9.
    unsigned char b = static_cast<unsigned char>(c);
    // A backslash is escaped too, so that a literal \x41 in the text comes out as \x5Cx41.
    if (b < 0x20 || b >= 0x7F || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}
