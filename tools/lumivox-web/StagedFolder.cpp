// The staging folder and its exchange with the destination (renameat2 with RENAME_EXCHANGE, so
// that a reader of the destination sees the old folder or the new one, never a mix).
#include "tools/lumivox-web/StagedFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace fs = std::filesystem;

namespace {

volatile sig_atomic_t Signalled = 0;

void Record(int signal) {
  Signalled = signal;
}

}  // namespace

StagedFolder::~StagedFolder() {
  Discard();
}

void StagedFolder::CatchSignals() {
  struct sigaction action {};
  action.sa_handler = Record;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void StagedFolder::EndIfSignalled() {
  const int signal = Signalled;
  if (!signal) return;
  Discard();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  raise(signal);
}

bool StagedFolder::Open(const fs::path& destination, std::string& error) {
  Destination = destination;
  const fs::path parent = destination.parent_path().empty() ? "." : destination.parent_path();
  std::string pattern = parent.string();
  pattern += "/.";
  pattern += destination.filename().string();
  pattern += ".lumivox-web-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    error = "cannot make a folder in " + parent.string() + ": " + std::strerror(errno);
    return false;
  }
  Staging = name.data();
  // mkdtemp's folder is the owner's alone; a published folder is read by a web server.
  mode_t mask = umask(0);
  umask(mask);
  chmod(Staging.c_str(), 0777 & ~mask);
  return true;
}

bool StagedFolder::Commit(std::string& error) {
  std::error_code code;
  const bool there = fs::exists(fs::symlink_status(Destination, code));
  if (!there) {
    if (rename(Staging.c_str(), Destination.c_str()) != 0) {
      error = "cannot rename the written folder to " + Destination.string() + ": " +
              std::strerror(errno);
      return false;
    }
    Staging.clear();
    return true;
  }
  if (renameat2(AT_FDCWD, Staging.c_str(), AT_FDCWD, Destination.c_str(), RENAME_EXCHANGE) != 0) {
    error = "cannot put the written folder in the place of " + Destination.string() + ": " +
            std::strerror(errno);
    return false;
  }
  // The staging name now holds the old folder, whose links are removed, never followed.
  Discard();
  return true;
}

void StagedFolder::Discard() {
  if (Staging.empty()) return;
  std::error_code code;
  fs::remove_all(Staging, code);
  Staging.clear();
}
