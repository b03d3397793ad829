// Names of a pack's files: their last part, their extension, and matching a wanted name.
#include "media/PackFile.h"

#include <cctype>

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string PackFileLastPart(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string PackFileExtension(const std::string& name) {
  const std::string last = PackFileLastPart(name);
  const size_t dot = last.find_last_of('.');
  return dot == std::string::npos ? "" : Lower(last.substr(dot + 1));
}

bool PackFileNamed(const std::string& name, const std::string& wanted) {
  const std::string want = Lower(wanted);
  return Lower(name) == want || Lower(PackFileLastPart(name)) == want;
}
