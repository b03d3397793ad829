// Escaping and conversion of outside text for the terminal.
#include "tools/terminal-text/TerminalText.h"

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "platform/Cp437.h"

namespace {

// Turns file names and code page 437 titles into text the terminal can show. ReadTerminalEncoding
// sets this flag from the locale, and EscapedName and TitleForTerminal both read it. Until then it
// is false, and bytes from 128 up come out as octal escapes in names and as question marks in
// titles.
bool Utf8Terminal = false;

void Octal(std::string& out, unsigned char c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\%03o", c);
  out += buffer;
}

// The length of a valid UTF-8 sequence at s[i] that is no control character, else 0.
size_t PrintableUtf8(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
  if (n == 0 || c >= 0xF5 || i + n > s.size()) return 0;
  char32_t cp = c & (0xFF >> (n + 1));
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  if (cp >= 0x80 && cp <= 0x9F) return 0;  // C1 controls: CSI, OSC and the rest
  // Marks that turn the direction of the text after them or hide in it: a name shown with
  // them would read as another.
  if (cp == 0x061C || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
      (cp >= 0x2066 && cp <= 0x2069)) {
    return 0;
  }
  return n;
}

}  // namespace

void ReadTerminalEncoding() {
  // Has to come first, as nl_langinfo reports on the locale now in force.
  std::setlocale(LC_CTYPE, "");
  Utf8Terminal = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

std::string EscapedName(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 32 && c < 127) {
      // Doubled so that a real backslash can't be taken for the start of an escape.
      if (c == '\\') out += '\\';
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c >= 128 && Utf8Terminal) {
      if (size_t n = PrintableUtf8(s, i)) {
        out.append(s, i, n);
        i += n;
        continue;
      }
    }
    const char* named = c == '\a'   ? "\\a"
                        : c == '\b' ? "\\b"
                        : c == '\t' ? "\\t"
                        : c == '\n' ? "\\n"
                        : c == '\v' ? "\\v"
                        : c == '\f' ? "\\f"
                        : c == '\r' ? "\\r"
                                    : nullptr;
    if (named) {
      out += named;
    } else {
      Octal(out, c);
    }
    // Only one byte is consumed, so after a bad sequence the next byte is tried afresh.
    ++i;
  }
  return out;
}

std::string TitleForTerminal(const std::string& cp437) {
  std::string out;
  for (char ch : cp437) {
    unsigned char c = static_cast<unsigned char>(ch);
    // One space for each control byte keeps the title's length.
    if (c < 32 || c == 127) {
      out += ' ';
    } else if (c < 127) {
      out += static_cast<char>(c);
    } else if (Utf8Terminal) {
      AppendUtf8(out, Cp437ToUnicode(c));
    } else {
      out += '?';
    }
  }
  return out;
}
