// Outside text made safe for the site (SiteText.h).
#include "tools/lumivox-site/SiteText.h"

#include <cstdio>

#include "platform/Cp437.h"

namespace {

// The code point at s[i] (advancing i), or U+FFFD for an invalid sequence.
char32_t NextCodePoint(const std::string& s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The high bits of the lead byte give the number of bytes that follow: 0xE2 >> 4 is 14, so two.
  // A stray continuation byte (0x80 to 0xBF) fits no case and gives -1.
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra < 0) {
    ++i;
    return 0xFFFD;
  }
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  // i + extra is the sequence's last byte, so one cut off by the end of the string is refused
  // before the loop reads past it.
  if (extra > 0 && i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto n = static_cast<unsigned char>(s[i + k]);
    if ((n & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the byte that broke the sequence is read afresh: C3 41
      // gives U+FFFD and then 'A'.
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (n & 0x3F);
  }
  // The least code point for each length refuses overlong forms: C0 80 decodes to 0, below 0x80.
  const char32_t least[] = {0, 0x80, 0x800, 0x10000};
  i += extra + 1;
  if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  return c;
}

}  // namespace

std::string CleanUtf8(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    char32_t c = NextCodePoint(bytes, i);
    // Tabs and line breaks become blanks too; JsonString relies on this, as it has no escapes for
    // control characters.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) c = ' ';
    AppendUtf8(out, c);
  }
  return out;
}

std::string Html(const std::string& utf8) {
  std::string out;
  const std::string clean = CleanUtf8(utf8);
  for (char c : clean) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (char c : CleanUtf8(utf8)) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

std::string FromCp437(const std::string& cp437) {
  std::string out;
  for (char c : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string UrlPart(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.';
    if (keep) {
      // Dropping a dot at the start or after another dot keeps ".." out of the result.
      if (c == '.' && (out.empty() || out.back() == '.')) continue;
      out += c;
    } else if (!out.empty() && out.back() != '-') {
      out += '-';
    }
    if (out.size() >= 60) break;
  }
  while (!out.empty() && (out.back() == '-' || out.back() == '.')) out.pop_back();
  // Different names can give the same part: "A b" and "a-b" both end as "a-b".
  return out.empty() ? "piece" : out;
}

uint64_t Hash64(const void* data, size_t size, uint64_t seed) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t h = seed;
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  // Passing this result as the next seed hashes data in pieces as if it were one block.
  return h;
}

std::string Hex(uint64_t value, int digits) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
  // Keeps the low digits, so 0x1234 with 2 gives "34"; digits must be from 0 to 16.
  return std::string(buffer + 16 - digits);
}

std::string PartLine(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t f = 0; f < fields.size(); ++f) {
    if (f) out += '\t';
    for (char c : fields[f]) {
      if (c == '\\')
        out += "\\\\";
      else if (c == '\t')
        out += "\\t";
      else if (c == '\n')
        out += "\\n";
      else
        out += c;
    }
  }
  return out + '\n';
}

std::vector<std::string> ReadPartLine(const std::string& line) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      const char n = line[++i];
      // Any other escaped character stands for itself, which turns a doubled backslash back into
      // one.
      fields.back() += n == 't' ? '\t' : n == 'n' ? '\n' : n;
    } else {
      fields.back() += c;
    }
  }
  // A line break ending the line would stay in the last field, so it must be removed before the
  // call. An empty line gives one empty field.
  return fields;
}
