// Temporary directories of the tests.
#include "tests/support/TempDir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes a uniquely named directory and removes it depth first, since rmdir takes only empty ones.
void RemoveTree(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir) {
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string child = path + "/" + name;
      struct stat st;
      // lstat does not follow links, so a link to a directory is unlinked and its target kept.
      if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        chmod(child.c_str(), 0700);
        RemoveTree(child);
      } else {
        unlink(child.c_str());
      }
    }
    closedir(dir);
  }
  rmdir(path.c_str());
}

}  // namespace

TempDir::TempDir() {
  char pattern[] = "/tmp/lumivox-test-XXXXXX";
  char* made = mkdtemp(pattern);
  Path = made ? made : "/tmp";
  // mkdtemp gives 0700; other users must be able to enter.
  chmod(Path.c_str(), 0755);
}

TempDir::~TempDir() {
  // The fallback directory is shared and must stay.
  if (Path != "/tmp") RemoveTree(Path);
}
