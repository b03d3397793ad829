// Running many drawings at once on all cores, with a progress bar on standard error when that is
// a terminal, and messages that never tear the bar.
#pragma once

#include <functional>
#include <mutex>
#include <string>

class Progress {
 public:
  // shown: draw the bar (standard error is a terminal).
  Progress(int total, bool shown);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // One job done; label names it on the bar.
  void Done(const std::string& label);
  // A line on standard error, above the bar.
  void Message(const std::string& line);
  // Clears the bar for good.
  void Finish();

 private:
  void Draw(const std::string& label, bool now);

  std::mutex Lock;
  int Total, Finished = 0;
  bool Shown, Drawn = false;
  long long LastDrawMillis = -1;
};

// Runs work(0) .. work(count - 1) on threads threads (1 or fewer: on this thread), each index
// once, in any order.
void RunParallel(int count, int threads, const std::function<void(int)>& work);
