// The terminal's settings, its screens, and the signals that concern them.
#include "host/terminal/TerminalMode.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

namespace {

// Alternate screen (kept cursor), autowrap off, cursor hidden, colours reset, screen cleared.
constexpr char kTakeSequence[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
// Any sequence cut short is cancelled; the alternate screen is cleared (where a terminal has no
// alternate screen the final screen then starts at the top); colours, cursor and autowrap come
// back; the main screen comes back with its cursor.
constexpr char kGiveBackSequence[] = "\x18\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?7h\x1b[?1049l";

struct termios Saved;
int InputFd = -1, OutputFd = -1;
// Held: the run has the terminal until it ends. Applied: raw mode and the alternate screen are
// in place now (not while the run is stopped).
volatile sig_atomic_t Held = 0, Applied = 0;
std::atomic<int> Resized = 0, Continued = 0;  // lock-free: safe in handlers
int WakePipe[2] = {-1, -1};
void (*LeaveScreen)() = nullptr;

alignas(16) char AlternateStack[64 * 1024];

void Wake() {
  if (WakePipe[1] < 0) return;
  int saved = errno;
  char byte = 1;
  [[maybe_unused]] ssize_t n = write(WakePipe[1], &byte, 1);
  errno = saved;
}

bool Apply() {
  struct termios raw = Saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(InputFd, TCSANOW, &raw) != 0) return false;
  WriteAll(OutputFd, kTakeSequence, sizeof kTakeSequence - 1);
  Applied = 1;
  return true;
}

void Unapply() {
  if (!Applied) return;
  Applied = 0;
  WriteAll(OutputFd, kGiveBackSequence, sizeof kGiveBackSequence - 1);
  // Keys typed for the program and not yet read are not the shell's.
  tcflush(InputFd, TCIFLUSH);
  tcsetattr(InputFd, TCSANOW, &Saved);
}

void OnResize(int) {
  Resized = 1;
  Wake();
}

// Ctrl+Z's stop (from another process: the keys send no signals): the terminal goes back to
// the shell while the run is stopped.
void OnStop(int) {
  int saved = errno;
  Unapply();
  raise(SIGSTOP);
  errno = saved;
}

void OnContinue(int) {
  int saved = errno;
  // The shell may have set the terminal its own way meanwhile, even after a stop that gave
  // nothing back.
  if (Held) Apply();
  Continued = 1;
  Wake();
  errno = saved;
}

// The program crashed (or was told to die of a signal it does not handle): the terminal is
// given back with the final screen, then the signal does what it would have done.
void OnCrash(int number) {
  bool held = Held;
  GiveBackTerminal();
  if (held && LeaveScreen) LeaveScreen();
  signal(number, SIG_DFL);
  raise(number);
}

}  // namespace

bool ReadTerminalSize(int fd, TerminalSize& size) {
  struct winsize w = {};
  if (ioctl(fd, TIOCGWINSZ, &w) != 0 || w.ws_col == 0 || w.ws_row == 0) return false;
  size.Columns = w.ws_col;
  size.Rows = w.ws_row;
  size.PixelWidth = w.ws_xpixel;
  size.PixelHeight = w.ws_ypixel;
  return true;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool TakeTerminal(int inputFd, int outputFd) {
  if (Held) return true;
  if (tcgetattr(inputFd, &Saved) != 0) return false;
  InputFd = inputFd;
  OutputFd = outputFd;
  Held = 1;
  if (!Apply()) {
    Held = 0;
    return false;
  }
  return true;
}

void GiveBackTerminal() {
  if (!Held) return;
  Held = 0;
  Unapply();
}

bool TerminalHeld() {
  return Held != 0;
}

void InstallTerminalSignals(void (*leaveScreen)()) {
  LeaveScreen = leaveScreen;
  if (WakePipe[0] < 0 && pipe(WakePipe) == 0) {
    for (int fd : WakePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  stack_t stack = {};
  stack.ss_sp = AlternateStack;
  stack.ss_size = sizeof AlternateStack;
  sigaltstack(&stack, nullptr);

  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnResize;
  sigaction(SIGWINCH, &action, nullptr);
  action.sa_handler = OnContinue;
  sigaction(SIGCONT, &action, nullptr);
  action.sa_handler = OnStop;
  sigaction(SIGTSTP, &action, nullptr);
  // On the alternate stack, so that a stack overflow still gives the terminal back; once, and
  // open to the same signal again so that re-raising it ends the process.
  action.sa_handler = OnCrash;
  action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
  // (SIGXFSZ is ignored, and the ending signals of platform/pc/Signals.h end the run in order.)
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGQUIT, SIGALRM,
                SIGUSR1, SIGUSR2, SIGVTALRM, SIGXCPU, SIGPROF, SIGIO, SIGSTKFLT}) {
    sigaction(s, &action, nullptr);
  }
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaction(s, &action, nullptr);
}

int TerminalWakeFd() {
  return WakePipe[0];
}

void TakeTerminalEvents(bool& resized, bool& continued) {
  char drain[64];
  while (WakePipe[0] >= 0 && read(WakePipe[0], drain, sizeof drain) > 0) {
  }
  resized = Resized.exchange(0) != 0;
  continued = Continued.exchange(0) != 0;
}
