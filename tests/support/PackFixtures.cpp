// The pack's test fixtures.
#include "tests/support/PackFixtures.h"

#include <sys/wait.h>

#include <cstdio>

// Builds a 128-byte SAUCE record with its title padded to 35 characters, and runs shell commands.
std::string SauceRecord(const std::string& title) {
  std::string r(128, '\0');
  r.replace(0, 7, "SAUCE00");
  std::string t = title.substr(0, 35);
  t.resize(35, ' ');
  r.replace(7, 35, t);
  r[94] = 1;
  r[95] = 1;
  return r;
}

CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.Output.append(buffer, n);
  // The output is read to its end first, so the command cannot stall on a full pipe.
  int status = pclose(p);
  r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}
