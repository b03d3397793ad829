// The terminal host: its clock, its waits, its frames and its end.
#include "host/terminal/TerminalHost.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "host/terminal/TerminalFinalScreen.h"
#include "host/terminal/TerminalKeys.h"
#include "platform/System.h"
#include "platform/pc/Pc.h"
#include "platform/pc/PcKey.h"
#include "platform/pc/Signals.h"

namespace {

constexpr int kInputFd = STDIN_FILENO, kOutputFd = STDOUT_FILENO;
constexpr int kMinimumColumns = 80, kMinimumRows = 25;
// At most 60 frames a second: smooth fades, and little to send over a slow line.
constexpr int64_t kFrameMicros = 1000000 / 60;
// While only the Dac changes (a fade), every step would resend every cell in its new colours:
// the steps go out at most 6 times a second instead, and the last one always follows.
constexpr int64_t kFadeFrameMicros = 1000000 / 6;
// An Esc with nothing after it for this long is the Esc key; the rest of a sequence comes at
// once, even over a network.
constexpr int64_t kEscMicros = 50000;
// A wait with nothing to do still looks up now and then: a signal that came just before the
// wait began would otherwise go unnoticed until a key.
constexpr int64_t kIdleMicros = 250000;
constexpr int64_t kPortPollPauseMicros = 1000;

TerminalHost* TheHost = nullptr;
ColourDepth FinalDepth = ColourDepth::TrueColour;
volatile sig_atomic_t FinalScreenLeft = 0;

// The final screen once, by whichever end comes first (a crash handler among them).
void LeaveFinalScreenOnce() {
  if (FinalScreenLeft) return;
  FinalScreenLeft = 1;
  LeaveFinalScreen(kOutputFd, FinalDepth);
}

void FinishAtExit() {
  // An end that did not come through the machine's own (a return from the program).
  if (TheHost) TheHost->Finish(0);
}

}  // namespace

TerminalHost::TerminalHost(ColourDepth depth) : Painter(depth) {
  StartMicros = MonotonicMicros();
  if (const char* trace = std::getenv("LUMIVOX_TRACE"); trace && *trace) {
    // The keys, writes and waits as they happen, for the latency's measure (bench/).
    TraceFile = std::fopen(trace, "w");
    if (TraceFile) setvbuf(TraceFile, nullptr, _IOLBF, 0);
  }
}

void TerminalHost::Trace(const char* format, ...) {
  if (!TraceFile) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(TraceFile, format, args);
  va_end(args);
}

int64_t TerminalHost::MonotonicMicros() const {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

int64_t TerminalHost::NowMicros() {
  return MonotonicMicros() - StartMicros - StoppedMicros;
}

void TerminalHost::ReadSize() {
  if (!ReadTerminalSize(kOutputFd, Size)) {
    Size = TerminalSize{};
    Size.Columns = kMinimumColumns;
    Size.Rows = kMinimumRows;
  }
}

bool TerminalHost::TooSmall() const {
  return Size.Columns < kMinimumColumns || Size.Rows < kMinimumRows;
}

void TerminalHost::Take() {
  Taken = true;
  ReadSize();
  TakeTerminal(kInputFd, kOutputFd);
  Painter.Reset(Size.Columns, Size.Rows);
  FrameForced = true;
}

void TerminalHost::Service() {
  EndIfSignalled();
  if (!Taken) Take();
  bool resized = false, continued = false;
  TakeTerminalEvents(resized, continued);
  if (resized || continued) {
    ReadSize();
    Painter.Reset(Size.Columns, Size.Rows);
    GraphicsState.Bytes.clear();
    FrameForced = true;
  }
  if (TooSmall()) WaitUntilLargeEnough();
  // A terminal that hung up sends no more keys: the end is the hang-up's.
  if (!ReadInput(true)) Halt(128 + SIGHUP);
  DeliverKeys();
  PresentIfDue();
}

void TerminalHost::WaitUntilLargeEnough() {
  int64_t since = MonotonicMicros();
  auto show = [this]() {
    char size[80];
    std::snprintf(size, sizeof size, "This one is %dx%d: make it larger to go on.", Size.Columns,
                  Size.Rows);
    const std::string lines[2] = {"Lumivox needs a terminal of at least 80 columns and 25 rows.",
                                  size};
    std::string text = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    for (int i = 0; i < 2 && i < Size.Rows; ++i) {
      text += "\x1b[" + std::to_string(i + 1) + ";1H";
      text += lines[i].substr(0, static_cast<size_t>(std::max(0, Size.Columns)));
    }
    WriteAll(kOutputFd, text.data(), text.size());
  };
  show();
  while (TooSmall()) {
    EndIfSignalled();
    struct pollfd fds[2] = {{kInputFd, POLLIN, 0}, {TerminalWakeFd(), POLLIN, 0}};
    poll(fds, 2, static_cast<int>(kIdleMicros / 1000));
    // Keys typed at a screen that shows nothing of the program are passed over.
    if (!ReadInput(false)) Halt(128 + SIGHUP);
    bool resized = false, continued = false;
    TakeTerminalEvents(resized, continued);
    if (resized || continued) {
      ReadSize();
      if (TooSmall()) show();
    }
  }
  StoppedMicros += MonotonicMicros() - since;
  Painter.Reset(Size.Columns, Size.Rows);
  GraphicsState.Bytes.clear();
  FrameForced = true;
}

bool TerminalHost::ReadInput(bool keep) {
  bool got = false;
  for (;;) {
    struct pollfd p = {kInputFd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) break;
    if (!(p.revents & POLLIN)) {
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
      break;
    }
    char buffer[4096];
    ssize_t n = read(kInputFd, buffer, sizeof buffer);
    if (n == 0) return false;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    if (keep) Pending.append(buffer, static_cast<size_t>(n));
    got = true;
  }
  if (got) PendingSince = NowMicros();
  return true;
}

void TerminalHost::DeliverKeys() {
  if (Pending.empty()) return;
  bool flush = NowMicros() - PendingSince >= kEscMicros;
  std::vector<PcKey> keys;
  Pending.erase(0, ParseTerminalInput(Pending, flush, keys));
  // A full keyboard buffer drops the key, as the BIOS does.
  for (const PcKey& key : keys) {
    Trace("key %d %02X %02X %d %lld\n", 1 + static_cast<int>(key.Type), key.Character, key.ScanCode,
          static_cast<int>(key.Pad), static_cast<long long>(PendingSince));
    DeliverKey(key);
  }
}

void TerminalHost::PresentIfDue() {
  int64_t now = NowMicros();
  if (!FrameForced && now < NextFrameAt) {
    FrameHeld = true;
    return;
  }
  if (!FrameForced) {
    CaptureDisplayInputs(NowInputs, now);
    int64_t fadeFrameAt = SentAt + kFadeFrameMicros;
    if (now < fadeFrameAt && NowInputs.Bytes != SentInputs.Bytes &&
        SameDisplayButDac(NowInputs, SentInputs)) {
      // Held, and looked at again a frame later: a change beyond the Dac goes out then.
      FrameHeld = true;
      NextFrameAt = std::min(now + kFrameMicros, fadeFrameAt);
      return;
    }
  }
  Present(now);
}

void TerminalHost::Present(int64_t now) {
  FrameHeld = false;
  FrameForced = false;
  if (InTextMode()) {
    ComposeTextScreen(Picture, now);
    GraphicsState.Bytes.clear();
  } else {
    CaptureDisplayInputs(CurrentGraphics, now);
    if (CurrentGraphics.Bytes != GraphicsState.Bytes) {
      std::swap(GraphicsState, CurrentGraphics);
      RenderGraphicsMode(Graphics);
      double aspect = 2.0;
      if (Size.PixelWidth > 0 && Size.PixelHeight > 0) {
        aspect = (static_cast<double>(Size.PixelHeight) / Size.Rows) /
                 (static_cast<double>(Size.PixelWidth) / Size.Columns);
      }
      ComposeGraphicsScreen(Picture, Graphics, Size.Columns, Size.Rows, aspect);
    }
  }
  int originColumn = std::max(0, (Size.Columns - Picture.Columns) / 2);
  int originRow = std::max(0, (Size.Rows - Picture.Rows) / 2);
  Output.clear();
  Painter.Paint(Picture, originColumn, originRow, Output);
  if (!Output.empty()) {
    // Only a frame that sends something takes the frame's slot: a change after a while of
    // nothing (the answer to a key) goes out at once.
    NextFrameAt = now + kFrameMicros;
    SentAt = now;
    CaptureDisplayInputs(SentInputs, now);
    int64_t before = MonotonicMicros();
    WriteAll(kOutputFd, Output.data(), Output.size());
    // A terminal slower than the frames (a picture fading over a slow line) gets fewer of
    // them: the program's time goes on, so a fade still takes as long as it should.
    int64_t spent = MonotonicMicros() - before;
    if (spent > kFrameMicros) NextFrameAt = now + spent;
    Trace("write %lld %zu\n", static_cast<long long>(NowMicros()), Output.size());
  }
  if (Picture.Blinks) NextBlinkAt = NextBlinkTurn(now);
}

int64_t TerminalHost::NextDeadline(int64_t limit) const {
  int64_t deadline = limit;
  if (FrameHeld) deadline = std::min(deadline, NextFrameAt);
  if (Picture.Blinks) deadline = std::min(deadline, NextBlinkAt);
  if (!Pending.empty()) deadline = std::min(deadline, PendingSince + kEscMicros);
  return deadline;
}

void TerminalHost::SleepInPoll(int64_t untilMicros) {
  int64_t wait = untilMicros == kWaitForever ? kIdleMicros : untilMicros - NowMicros();
  if (wait < 0) wait = 0;
  // Rounded up: waking early would only go round again.
  int timeout = static_cast<int>(std::min<int64_t>((wait + 999) / 1000, kIdleMicros / 1000));
  struct pollfd fds[2] = {{kInputFd, POLLIN, 0}, {TerminalWakeFd(), POLLIN, 0}};
  poll(fds, TerminalWakeFd() >= 0 ? 2 : 1, timeout);
}

void TerminalHost::SleepUntil(int64_t micros) {
  RunWait(*this, micros, false, kIdleMicros);
}

void TerminalHost::WaitForKey() {
  if (KeyBufferEmpty()) Trace("keywait %lld\n", static_cast<long long>(NowMicros()));
  RunWait(*this, kWaitForever, true, kIdleMicros);
}

void TerminalHost::OnPortPoll() {
  // A loop that polls a status port (the Hercules test, the CGA's retrace waits) would spin: now
  // and then it is served and sleeps a moment, which the port's answers take as time gone by.
  if ((++PortPolls & 4095) == 0) {
    Service();
    SleepInPoll(NowMicros() + kPortPollPauseMicros);
  }
}

bool TerminalHost::OpenAudio(int rate) {
  for (const char* name : {"SSH_CONNECTION", "SSH_CLIENT", "SSH_TTY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return false;
  }
  // The device keeps the audio libraries' own complaints off the terminal.
  return Audio.Open(rate);
}

void TerminalHost::Finish(int exitCode) {
  if (Finished) return;
  Finished = true;
  Trace("finish %lld %d\n", static_cast<long long>(NowMicros()), exitCode);
  if (TraceFile) std::fclose(TraceFile);
  TraceFile = nullptr;
  Audio.Close();  // the audio thread stops before the process's statics go
  GiveBackTerminal();
  LeaveFinalScreenOnce();
}

std::unique_ptr<PcHost> CreateTerminalHost(std::string& error) {
  struct termios settings;
  if (!isatty(kInputFd) || !isatty(kOutputFd) || tcgetattr(kInputFd, &settings) != 0) {
    error = "the terminal host needs standard input and output to be a terminal";
    return nullptr;
  }
  ColourDepth depth = ChooseColourDepth(std::getenv("COLORTERM"), std::getenv("TERM"));
  auto host = std::make_unique<TerminalHost>(depth);
  TheHost = host.get();
  FinalDepth = depth;
  InstallTerminalSignals(LeaveFinalScreenOnce);
  std::atexit(FinishAtExit);
  return host;
}
