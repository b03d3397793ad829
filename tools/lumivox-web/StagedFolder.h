// A folder written whole or not at all: everything goes into a hidden folder made beside the
// destination, which then takes the destination's place in one rename (an exchange when a
// folder is there already, whose old content is removed after). The hidden folder is removed
// on any failure, and when SIGINT, SIGTERM or SIGHUP ends the run (checked between files, so
// that the handler itself only records the signal).
#pragma once

#include <filesystem>
#include <string>

class StagedFolder {
 public:
  StagedFolder() = default;
  ~StagedFolder();
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  // Makes the hidden folder beside destination; false with the reason when it cannot.
  bool Open(const std::filesystem::path& destination, std::string& error);
  const std::filesystem::path& Path() const { return Staging; }
  // Puts the folder in the destination's place; false (and nothing changed) on failure.
  bool Commit(std::string& error);

  // Records SIGINT, SIGTERM and SIGHUP for EndIfSignalled.
  static void CatchSignals();
  // When a signal came: removes the hidden folder and ends the run as the signal would.
  void EndIfSignalled();

 private:
  void Discard();

  std::filesystem::path Destination, Staging;
};
