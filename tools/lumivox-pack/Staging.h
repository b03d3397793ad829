// The temporary folder beside DEST that a collection is built in: made by this run, written
// with files that never replace anything, moved into place whole, and removed with everything
// in it otherwise, also when a signal ends the run (every signal whose default is to end the
// process and that was not ignored when the run began; SIGKILL cannot be caught).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class Staging {
 public:
  Staging() = default;
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  ~Staging();

  // Makes the folder beside dest (and dest's parent when missing).
  bool Make(const std::filesystem::path& dest, std::string& error);
  // Creates the file only when nothing of that name exists yet; a failure leaves none of it.
  bool Write(const std::string& name, const std::string& bytes, std::string& error);
  // The staged files into dest: the whole folder when dest does not exist, else file by file,
  // none replacing anything (a file that appeared meanwhile undoes the moves and stops). The
  // ending signals wait until the move is done or undone.
  bool MoveInto(const std::filesystem::path& dest, std::string& error);

  const std::filesystem::path& Folder() const { return Folder_; }
  const std::vector<std::string>& Names() const { return Names_; }

 private:
  void Remove();
  std::filesystem::path Folder_;
  std::vector<std::string> Names_;  // the files written into it
  bool Kept_ = false;
};

// Catches the ending signals so that a staging folder made later is removed before the run
// ends by one of them (the run then ends by the same signal). Called once at start.
void RemoveStagingOnSignals();
