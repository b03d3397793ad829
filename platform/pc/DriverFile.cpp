// Reading and writing sound driver files.
#include "platform/pc/DriverFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Files.h"
#include "platform/SoundKit.h"

namespace {

// Turns a card family into the two-line text of a driver file and back. Writing and parsing look
// names up in the same table, so they agree on the spelling. A read loads the whole file before
// parsing it, and whatever follows the second line is ignored.
struct FamilyName {
  DriverFamily Family;
  const char* Name;
};

constexpr FamilyName kFamilies[] = {{DriverFamily::Gus, "gus"},
                                    {DriverFamily::Pas16, "pas16"},
                                    {DriverFamily::Sb16, "sb16"},
                                    {DriverFamily::SbPro, "sbpro"},
                                    {DriverFamily::Sb, "sb"}};

// The line that starts at `from`, without its end; from moves past the end.
std::string_view NextLine(std::string_view text, size_t& from) {
  // Without the clamp, substr would throw for a start past the end.
  size_t start = std::min(from, text.size());
  size_t end = text.find_first_of("\r\n", start);
  if (end == std::string_view::npos) end = text.size();
  from = end;
  // CR LF counts as one line end: for "A\r\nB", from goes from 0 to 3. A lone CR ends a line too.
  if (from < text.size() && text[from] == '\r') ++from;
  if (from < text.size() && text[from] == '\n') ++from;
  return text.substr(start, end - start);
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// The match is exact, letter case included; family stays unchanged on failure.
bool ParseDriverFamily(std::string_view name, DriverFamily& family) {
  for (const FamilyName& f : kFamilies) {
    if (name == f.Name) {
      family = f.Family;
      return true;
    }
  }
  return false;
}

const char* DriverFamilyName(DriverFamily family) {
  for (const FamilyName& f : kFamilies) {
    if (f.Family == family) return f.Name;
  }
  return "";
}

std::string DriverFileText(DriverFamily family) {
  return std::string(kDriverIdentification) + "\r\n" + DriverFamilyName(family) + "\r\n";
}

bool WriteDriverFile(const std::string& familyName, const std::string& path, std::string& error) {
  DriverFamily family;
  // Checked before fopen, whose "wb" would already have emptied an existing file.
  if (!ParseDriverFamily(familyName, family)) {
    error = "unknown card family \"" + familyName + "\" (gus, pas16, sb16, sbpro or sb)";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string text = DriverFileText(family);
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose flushes buffered bytes, so its failure counts too; it stands first so that the file is
  // closed even after a short write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) error = "cannot write " + path;
  return ok;
}

uint16_t ReadDriverFile(const ShortString& name, DriverFamily& family) {
  FileHandle file;
  if (OpenFile(name, FileAccess::Read, file) != 0) return kDriverReadFailure;
  uint32_t size = 0;
  if (GetFileSize(file, size) != 0) {
    CloseFile(file);
    return kDriverReadFailure;
  }
  // Tested before the buffer is allocated: 65535 bytes pass, 65536 do not.
  if (size > kMaxDriverFileBytes) {
    CloseFile(file);
    return kDriverNoMemory;
  }
  std::string bytes(size, '\0');
  uint32_t got = 0;
  uint16_t error = ReadFile(file, bytes.data(), size, got);
  CloseFile(file);
  // ReadFile reports no error at an early end of file, so the count is compared too.
  if (error != 0 || got != size) return kDriverReadFailure;
  return ParseDriverFile(bytes, family);
}

uint16_t ParseDriverFile(std::string_view text, DriverFamily& family) {
  size_t at = 0;
  // This call moves at to the second line for the next one.
  if (Trimmed(NextLine(text, at)) != kDriverIdentification) return kDriverBadIdentification;
  if (!ParseDriverFamily(Trimmed(NextLine(text, at)), family)) return kDriverBadIdentification;
  return kDriverReady;
}
