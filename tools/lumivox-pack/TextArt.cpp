// Content tests and the header of packed files.
#include "tools/lumivox-pack/TextArt.h"

#include <cstdint>

namespace {

constexpr size_t kSauceSize = 128, kMenuWidth = 28;

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// The line ends at a CR or Ctrl-Z, not at a lone LF, and at most 255 bytes are looked at. Only
// ASCII letters are raised, so the keyword matches in either case.
bool IsHeaderLine(const std::string& bytes) {
  size_t end = bytes.find_first_of("\r\x1a");
  std::string first = bytes.substr(0, std::min(end, static_cast<size_t>(255)));
  for (char& c : first) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return first.find("@@DESCRIPT") != std::string::npos && first.find('"') != std::string::npos;
}

}  // namespace

// The early returns leave IsText false, yet TextEnd and the SAUCE fields are already set by then.
ArtInfo ExamineFile(const std::string& bytes) {
  ArtInfo info;
  size_t end = bytes.size();
  if (end >= kSauceSize && bytes.compare(end - kSauceSize, 7, "SAUCE00") == 0) {
    info.HasSauce = true;
    std::string title = bytes.substr(end - kSauceSize + 7, 35);
    while (!title.empty() && (title.back() == ' ' || title.back() == '\0')) title.pop_back();
    info.SauceTitle = Trim(title);
    end -= kSauceSize;
    // Through uint8_t, as a count above 127 would turn negative where char is signed.
    int comments = static_cast<uint8_t>(bytes[bytes.size() - kSauceSize + 104]);
    // A 5-byte mark and 64 bytes a comment line: 2 lines make 133 bytes. Without the mark there,
    // end stays at the record.
    size_t block = 5 + 64 * static_cast<size_t>(comments);
    if (comments > 0 && end >= block && bytes.compare(end - block, 5, "COMNT") == 0) end -= block;
  }
  // With no Ctrl-Z, find gives npos, the largest size_t, and min picks end.
  size_t eof = bytes.find('\x1a');
  info.TextEnd = std::min(eof, end);
  // After the end-of-file mark only more marks and NUL padding may stand before the record.
  for (size_t i = info.TextEnd; i < end; ++i) {
    if (bytes[i] != '\x1a' && bytes[i] != '\0') return info;
  }
  if (info.TextEnd == 0) return info;
  size_t bad = 0, nuls = 0;
  for (size_t i = 0; i < info.TextEnd; ++i) {
    uint8_t c = static_cast<uint8_t>(bytes[i]);
    nuls = c == 0 ? nuls + 1 : 0;
    if (nuls == 4) return info;  // a run of NULs: a binary file's padding or fields
    if (c < 32 && c != 27 && c != '\r' && c != '\n' && c != '\t' && c != '\f') ++bad;
  }
  // In whole numbers: 200 bytes may hold 2 bad ones (200 <= 200) but not 3, and a text under 100
  // bytes none.
  info.IsText = bad * 100 <= info.TextEnd;
  info.HasHeader = info.IsText && IsHeaderLine(bytes);
  return info;
}

std::string MenuDescription(const std::string& text) {
  std::string s;
  for (char c : text) {
    uint8_t b = static_cast<uint8_t>(c);
    s += c == '"' ? '\'' : (b < 32 || b == 127) ? ' ' : c;
  }
  s = Trim(s);
  // The cut can fall just after a blank, hence the second trim.
  if (s.size() > kMenuWidth) s = Trim(s.substr(0, kMenuWidth));
  return s;
}

std::string PackedFile(const std::string& bytes, const ArtInfo& info,
                       const std::string& description) {
  std::string out = "@@DESCRIPT \"" + description + "\"\r\n";
  for (size_t i = 0; i < info.TextEnd; ++i) {
    // Looking at the byte before leaves CR LF pairs alone: "a\nb\r\n" becomes "a\r\nb\r\n".
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
    out += bytes[i];
  }
  out.append(bytes, info.TextEnd, std::string::npos);
  return out;
}
