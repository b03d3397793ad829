// Outside text made safe for the site: HTML and JSON escaping, code page 437 and file names as
// valid UTF-8, names mapped to URL-safe parts, the content hash that names outputs, and the
// escaped fields of the index parts the map writes and the join reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Text for an HTML element or a quoted attribute: & < > " ' escaped; invalid UTF-8 as U+FFFD.
std::string Html(const std::string& utf8);
// A JSON string literal (quotes included); '<', '>' and '&' as \u escapes, so that the literal is
// safe inside a script element too.
std::string JsonString(const std::string& utf8);
// Code page 437 bytes (SAUCE fields, cells) as UTF-8.
std::string FromCp437(const std::string& cp437);
// Bytes that should be UTF-8 (file names): invalid sequences as U+FFFD, controls as blanks.
std::string CleanUtf8(const std::string& bytes);
// A URL-safe part: lower-case letters, digits, '.', '-' ("piece" when nothing is left), no
// leading dot, at most 60 bytes; never a path.
std::string UrlPart(const std::string& name);

// FNV-1a, 64 bits, continued from seed.
constexpr uint64_t kHashSeed = 14695981039346656037ull;
uint64_t Hash64(const void* data, size_t size, uint64_t seed = kHashSeed);
inline uint64_t Hash64(const std::string& s, uint64_t seed = kHashSeed) {
  return Hash64(s.data(), s.size(), seed);
}
std::string Hex(uint64_t value, int digits);

// One line of tab-separated fields, each with \\, \t and \n escaped; and back.
std::string PartLine(const std::vector<std::string>& fields);
std::vector<std::string> ReadPartLine(const std::string& line);
