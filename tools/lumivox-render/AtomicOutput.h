// Writing an output file whole or not at all: the data goes to a hidden temporary file beside
// it, which is renamed into place only when complete and removed on any failure, also when the
// run is interrupted by a signal.
#pragma once

#include <cstdio>
#include <string>

class AtomicOutput {
 public:
  AtomicOutput() = default;
  ~AtomicOutput();
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  // Creates the temporary file for path; false with the reason when it cannot.
  bool Open(const std::string& path, std::string& error);
  std::FILE* File() { return Stream; }
  // Closes the temporary file and renames it to the path; false (and nothing left) on failure.
  bool Commit(std::string& error);

  // Removes the temporary files of a run that SIGINT, SIGTERM or SIGHUP ends, then ends it as
  // the signal would.
  static void RemoveOnSignals();

 private:
  void Discard();

  std::string Path, Temporary;
  std::FILE* Stream = nullptr;
  int Slot = -1;  // the signal handler's record of the temporary name
};
