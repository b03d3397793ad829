// Writing an output file whole or not at all: the data goes to a hidden temporary file in the
// destination's folder, which is renamed into place only when complete and removed on any
// failure, also when a signal ends the run. Only a new name or a regular file is replaced; a
// folder, FIFO, device or socket, a link to one or to nothing, and the run's own inputs are
// refused and left as they are. A symbolic link to a regular file is written through, as cp
// does: its target gets the new contents and the link stays.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

// A file as the system knows it, whatever its names.
struct FileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
};

// The identity of the file at path (links followed); false when there is none.
bool IdentifyFile(const std::string& path, FileIdentity& identity);

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file for path, which must not be any of inputs; false with the reason
  // when path may not be written or the temporary cannot be made.
  bool Open(const std::string& path, std::string& error,
            const std::vector<FileIdentity>& inputs = {});
  std::FILE* File() { return Stream; }
  // Closes the temporary file and renames it into place, checking the destination again; false
  // (and nothing left, the destination as it was) on failure.
  bool Commit(std::string& error);

  // From here on, a signal that would end the run (all but the faults of the program itself and
  // those it ignores) first removes the temporary files, then ends it as the signal would.
  static void RemoveOnSignals();

 private:
  void Discard();

  std::string Target, Temporary;  // Target: the destination, its links followed
  std::vector<FileIdentity> Inputs;
  std::FILE* Stream = nullptr;
  int Slot = -1;  // the signal handler's record of the temporary name
};
