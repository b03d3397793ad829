// A shared counter hands out the jobs; the bar is redrawn at most twenty times a second.
#include "tools/lumivox-render/Jobs.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "tools/terminal-text/TerminalText.h"

namespace {

// Runs numbered jobs on a pool of threads and shows their progress on stderr. RunParallel only
// hands out numbers; the work itself reports through Progress, whose public methods take Lock, so
// the counter, the bar and message lines never mix. Draw relies on its caller holding that lock.
// Drawn records whether a bar stands on the current line and must be wiped before other output.
long long NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int TerminalColumns() {
  winsize size{};
  // The call fails when stderr is no terminal; that and widths under 20 fall back to 80.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
  return 80;
}

// Cuts UTF-8 text to at most columns characters.
std::string FirstCharacters(const std::string& text, int columns) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes are not counted, so the cut falls before a lead byte and never inside a
    // character.
    if ((static_cast<uint8_t>(text[i]) & 0xC0) == 0x80) continue;
    if (count++ == columns) return text.substr(0, i);
  }
  return text;
}

}  // namespace

Progress::Progress(int total, bool shown) : Total(total), Shown(shown) {}

Progress::~Progress() {
  Finish();
}

void Progress::Done(const std::string& label) {
  std::lock_guard<std::mutex> hold(Lock);
  ++Finished;
  // The last job is drawn whatever the time limit says, so the bar reaches its full count.
  Draw(label, Finished == Total);
}

void Progress::Message(const std::string& line) {
  std::lock_guard<std::mutex> hold(Lock);
  if (Drawn) std::fputs("\r\033[K", stderr);
  std::fprintf(stderr, "%s\n", line.c_str());
  if (Drawn) {
    // The wiped bar is drawn again under the message at once, without a label.
    Drawn = false;
    Draw("", true);
  }
}

void Progress::Finish() {
  std::lock_guard<std::mutex> hold(Lock);
  if (Drawn) std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  Drawn = false;
  // Later calls to Done draw nothing, and a second Finish, as from the destructor, has no bar to
  // wipe.
  Shown = false;
}

void Progress::Draw(const std::string& label, bool now) {
  if (!Shown || Total <= 0) return;
  const long long millis = NowMillis();
  if (!now && LastDrawMillis >= 0 && millis - LastDrawMillis < 50) return;
  LastDrawMillis = millis;
  const int columns = TerminalColumns();
  constexpr int kBar = 30;
  // 7 of 20 jobs fill 7 * 30 / 20 = 10 of the 30 marks.
  const int filled = Finished * kBar / Total;
  char counts[64];
  std::snprintf(counts, sizeof counts, "] %d/%d ", Finished, Total);
  std::string line = "[";
  line.append(filled, '#');
  line.append(kBar - filled, '-');
  line += counts;
  // One column stays free so the line does not wrap; the carriage return could not go back over a
  // wrapped line.
  const int room = columns - 1 - static_cast<int>(line.size());
  if (room > 0) line += FirstCharacters(EscapedName(label), room);
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
  std::fflush(stderr);
  Drawn = true;
}

void RunParallel(int count, int threads, const std::function<void(int)>& work) {
  if (threads > count) threads = count;
  if (threads <= 1) {
    for (int i = 0; i < count; ++i) work(i);
    return;
  }
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      // Each thread stops at its first number not below count. Jobs start in order but may end in
      // any, and work must bear being called from several threads at once.
      for (int i; (i = next.fetch_add(1)) < count;) work(i);
    });
  }
  // The threads hold references to next and work, so they must end before this function returns.
  for (std::thread& thread : pool) thread.join();
}
