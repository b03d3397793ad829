// Fuzz target: outside text (names, SAUCE fields) through lumivox-site's escapers. HTML text holds
// no markup character and is valid UTF-8; a JSON literal no raw '<' or control; a URL part only
// lower-case letters, digits, dots and dashes, never a path; the index parts' fields come back
// as they went.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/FuzzCheck.h"
#include "tools/lumivox-site/SiteText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string html = Html(text);
  if (html.find_first_of("<>\"'") != std::string::npos)
    FuzzFail("site_text", "markup in HTML text");
  if (CleanUtf8(html) != html) FuzzFail("site_text", "HTML text is not clean UTF-8");
  const std::string json = JsonString(text);
  if (json.size() < 2 || json.front() != '"' || json.back() != '"')
    FuzzFail("site_text", "no JSON literal");
  for (char c : json) {
    if (c == '<' || (static_cast<unsigned char>(c) < 0x20))
      FuzzFail("site_text", "raw byte in JSON");
  }
  const std::string part = UrlPart(text);
  if (part.empty() || part.size() > 60 || part[0] == '.' || part.find("..") != std::string::npos) {
    FuzzFail("site_text", "URL part is a path");
  }
  for (char c : part) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) {
      FuzzFail("site_text", "unsafe byte in a URL part");
    }
  }
  const size_t half = size / 2;
  const std::string a = text.substr(0, half), b = text.substr(half);
  std::string line = PartLine({a, b});
  line.pop_back();
  const auto fields = ReadPartLine(line);
  if (fields.size() != 2 || fields[0] != a || fields[1] != b)
    FuzzFail("site_text", "part fields changed");
  return 0;
}
