// Entry names: parts split on either slash, refused when they climb or are absolute.
#include "archive/EntryName.h"

#include <vector>

#include "platform/Cp437.h"

bool CleanEntryName(const std::string& stored, std::string& clean, std::string& reason,
                    std::string& note) {
  clean.clear();
  note.clear();
  if (stored.empty()) {
    reason = "entry without a name";
    return false;
  }
  if (stored[0] == '/' || stored[0] == '\\') {
    reason = "absolute name refused";
    return false;
  }
  if (stored.size() >= 2 && stored[1] == ':' &&
      ((stored[0] >= 'A' && stored[0] <= 'Z') || (stored[0] >= 'a' && stored[0] <= 'z'))) {
    reason = "name with a drive letter refused";
    return false;
  }
  bool changed = false;
  std::vector<std::string> parts;
  std::string part;
  auto endPart = [&]() {
    if (part.empty() || part == ".") {
      if (!part.empty()) changed = true;
    } else {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char ch : stored) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '/' || c == '\\') {
      if (c == '\\') changed = true;
      endPart();
    } else if (c < 0x20 || c == 0x7F) {
      part += '_';
      changed = true;
    } else {
      part += ch;
    }
  }
  endPart();
  for (const std::string& p : parts) {
    if (p == "..") {
      reason = "name climbing out of the archive (..) refused";
      return false;
    }
    if (p.size() > 255) {
      reason = "name with a part over 255 bytes refused";
      return false;
    }
  }
  if (parts.empty()) {
    reason = "entry without a name";
    return false;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) clean += '/';
    clean += parts[i];
  }
  // The note shows the name as it was stored, its control bytes too (the listing escapes them),
  // not the cleaned name a second time.
  if (changed) {
    note = "name cleaned from \"";
    for (char ch : stored) {
      unsigned char c = static_cast<unsigned char>(ch);
      if (c < 0x80) {
        note += ch;
      } else {
        AppendUtf8(note, Cp437ToUnicode(c));
      }
    }
    note += '"';
  }
  return true;
}

std::string Cp437NameToUtf8(const std::string& name) {
  std::string out;
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      // Callers also pass names that CleanEntryName refused, so control bytes can still occur
      // here.
      out += (c < 0x20 || c == 0x7F) ? '_' : ch;
    } else {
      AppendUtf8(out, Cp437ToUnicode(c));
    }
  }
  return out;
}
