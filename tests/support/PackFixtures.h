// What the pack's tests build and run: a SAUCE record of a title (file type 1, data type 1),
// and a shell command's exit code and output (standard output and error together).
#pragma once

#include <string>

std::string SauceRecord(const std::string& title);

struct CommandResult {
  int ExitCode = -1;  // -1 when it did not exit normally
  std::string Output;
};

// Runs the command under sh with its standard error joined to its output.
CommandResult RunCommand(const std::string& command);
