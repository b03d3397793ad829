// The window host. Emulated time is the monotonic clock since the host started; the program's
// waits are where the host runs: it handles window and key events, presents the display when
// it has changed (at most once an emulated frame, never waiting for the monitor), and sleeps
// until the wait's end, the next moment the picture changes by itself (blink, cursor) or the
// next event. Frames keep the emulated retrace's pace, so a fade takes its 64 frames whatever
// the monitor does.
#include "host/sdl/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include <time.h>

#include "host/common/FinalScreen.h"
#include "host/common/KeyEvents.h"
#include "host/common/WaitLoop.h"
#include "host/sdl/DisplayLoss.h"
#include "host/sdl/Screenshot.h"
#include "host/sdl/SdlAudioDevice.h"
#include "host/sdl/SdlWindow.h"
#include "platform/System.h"
#include "platform/pc/Pc.h"
#include "platform/pc/PcKey.h"
#include "platform/pc/Render.h"
#include "platform/pc/ScreenText.h"
#include "platform/pc/Signals.h"

namespace {

// SDL's scan codes are the USB usages that KeyPlace numbers the keys by.
static_assert(static_cast<int>(KeyPlace::KeyA) == SDL_SCANCODE_A);
static_assert(static_cast<int>(KeyPlace::Enter) == SDL_SCANCODE_RETURN);
static_assert(static_cast<int>(KeyPlace::Backquote) == SDL_SCANCODE_GRAVE);
static_assert(static_cast<int>(KeyPlace::F12) == SDL_SCANCODE_F12);
static_assert(static_cast<int>(KeyPlace::ArrowUp) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(KeyPlace::Numpad0) == SDL_SCANCODE_KP_0);
static_assert(static_cast<int>(KeyPlace::IntlBackslash) == SDL_SCANCODE_NONUSBACKSLASH);
static_assert(static_cast<int>(KeyPlace::AltRight) == SDL_SCANCODE_RALT);

// An SDL key event as the hosts' key table reads it: the place, the printed character (SDL's key
// symbols of printable keys are their characters; the others carry the scan code mask).
HostKeyEvent ReadSdlKey(const SDL_KeyboardEvent& key) {
  HostKeyEvent event;
  event.Place = static_cast<KeyPlace>(key.keysym.scancode);
  const SDL_Keycode symbol = key.keysym.sym;
  event.Symbol = symbol > 0 && !(symbol & SDLK_SCANCODE_MASK) ? static_cast<uint32_t>(symbol) : 0;
  const uint16_t mod = key.keysym.mod;
  event.Modifiers = static_cast<uint8_t>(
      ((mod & KMOD_SHIFT) ? kKeyShift : 0) | ((mod & KMOD_CTRL) ? kKeyCtrl : 0) |
      ((mod & KMOD_ALT) ? kKeyAlt : 0) | ((mod & KMOD_CAPS) ? kKeyCapsLock : 0));
  event.Repeat = key.repeat != 0;
  return event;
}

// The longest sleep between two looks at the end signals.
constexpr int64_t kSignalCheckMicros = 100000;
// How often busy status-port loops let the host handle events.
constexpr int64_t kPortPollServiceMicros = 10000;
// However short the program's waits, the window is never left unpresented longer than this.
constexpr int64_t kLongestUnshownMicros = 100000;

class SdlHost : public PcHost, WaitingHost {
 public:
  bool Start(std::string& error);
  int64_t NowMicros() override;
  void SleepUntil(int64_t micros) override;
  void WaitForKey() override;
  void Poll() override;
  void OnPortPoll() override;
  void OnScreenComplete() override;
  void OnPrintScreen() override;
  bool OpenAudio(int rate) override { return Audio.Open(rate); }
  void CloseAudio() override { Audio.Close(); }
  void Finish(int exitCode) override;

 private:
  // Runs the host until the moment, or until a key is in the buffer.
  void Run(int64_t deadline, bool untilKey);
  void HandleEvents();
  void Handle(const SDL_Event& event);
  void Apply(const WindowKey& key);
  // Presents the display if it changed and the present would end before the deadline; gives
  // the moment the host must look again.
  int64_t Show(int64_t now, int64_t deadline);
  void Rest(int64_t until);
  // The shared wait loop's parts (host/common/WaitLoop.h).
  void TakeEvents() override { HandleEvents(); }
  int64_t ShowForWait(int64_t deadline) override { return Show(NowMicros(), deadline); }
  void RestUntil(int64_t until) override { Rest(until); }
  void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void SaveWindowScreenshot();
  // After the end: the final screen stays in the window until a key or the window is closed.
  void HoldFinalScreen();

  std::chrono::steady_clock::time_point Epoch = std::chrono::steady_clock::now();
  SdlWindow Window;
  SdlAudioDevice Audio;
  Frame Picture;
  DisplayInputs ShownInputs, CurrentInputs;
  bool Redraw = true;
  int64_t LastPresent = -kWaitForever / 2;
  int64_t LastPresentFrame = -1;
  int64_t PresentCost = 2000;  // a running average of how long a present takes
  int64_t NextPortService = 0;
  AltKeypadEntry AltEntry;
  FILE* TraceFile = nullptr;
  bool Finished = false;
  bool Closed = false;  // the window was closed: nothing to hold at the end
};

// Set once the X server has gone away: from then on nothing calls into the window system.
bool DisplayLost = false;

// The X server went away (the session ended, the server was killed): the run ends as on a
// hang-up, with its exit actions, the audio copy and the final screen on standard output.
[[noreturn]] void OnDisplayLost() {
  DisplayLost = true;
  Halt(128 + SIGHUP);
}

// The trace's key kinds, as tests/scripts/WindowKeys.sh reads them: 1 keystroke, 2 keypad,
// 3 NumLock, 4 Print Screen, 5 Ctrl+Break (the PC's kinds in their order), 6 full screen,
// 7 the window's screenshot.
int TraceKind(const WindowKey& key) {
  static_assert(static_cast<int>(PcKey::Kind::CtrlBreak) == 4);
  if (key.Type == WindowKey::Kind::ToggleFullScreen) return 6;
  if (key.Type == WindowKey::Kind::Screenshot) return 7;
  return 1 + static_cast<int>(key.Key.Type);
}

SdlAudioDevice* OpenedAudio = nullptr;

bool SameName(const char* a, const char* b) {
  return SDL_strcasecmp(a, b) == 0;
}

// However the process ends (an exit from inside a library too, as Xlib's when the display goes
// away), the audio thread stops before the mixer's state is destroyed.
void StopAudioAtExit() {
  if (OpenedAudio) OpenedAudio->Close();
}

bool SdlHost::Start(std::string& error) {
  // The program's own handlers end it on SIGINT, SIGTERM and SIGHUP; presents never wait for
  // the monitor, so that the emulated retraces keep their time.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  PassMessagesToGoneWindows();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  // When no display can be reached SDL falls back to drivers that draw nowhere, and the run
  // would go on unseen: those only when SDL_VIDEODRIVER asks for them.
  if (!VideoDriverShows(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"))) {
    const char* display = std::getenv("DISPLAY");
    error = std::string("cannot open the window: no display can be reached") +
            (display && *display ? std::string(" at DISPLAY=") + display : std::string());
    SDL_Quit();
    return false;
  }
  PictureScaling scaling = PictureScaling::Sharp;
  if (!ParsePictureScaling(std::getenv("LUMIVOX_SCALE"), scaling)) {
    error = "LUMIVOX_SCALE must be sharp, smooth or pixel";
    SDL_Quit();
    return false;
  }
  if (!Window.Create(error, scaling)) {
    SDL_Quit();
    return false;
  }
  OpenedAudio = &Audio;
  std::atexit(StopAudioAtExit);
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0) {
    WatchX11Connection(OnDisplayLost, 128 + SIGHUP);
  }
  if (const char* trace = std::getenv("LUMIVOX_TRACE"); trace && *trace) {
    // A trace of the waits, presents and completed fade-ins, read as it grows by the tests.
    TraceFile = std::fopen(trace, "w");
    if (TraceFile) setvbuf(TraceFile, nullptr, _IOLBF, 0);
  }
  return true;
}

int64_t SdlHost::NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               Epoch)
      .count();
}

void SdlHost::Trace(const char* format, ...) {
  if (!TraceFile) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(TraceFile, format, args);
  va_end(args);
}

void SdlHost::SleepUntil(int64_t micros) {
  int64_t entry = NowMicros();
  Run(micros, false);
  Trace("sleep %lld %lld %lld\n", static_cast<long long>(entry), static_cast<long long>(micros),
        static_cast<long long>(NowMicros()));
}

void SdlHost::WaitForKey() {
  if (KeyBufferEmpty()) Trace("keywait %lld\n", static_cast<long long>(NowMicros()));
  Run(kWaitForever, true);
}

void SdlHost::Run(int64_t deadline, bool untilKey) {
  if (DisplayLost) {
    // Only an exit action can wait now, and no key can come.
    if (!untilKey) std::this_thread::sleep_until(Epoch + std::chrono::microseconds(deadline));
    return;
  }
  RunWait(*this, deadline, untilKey, kSignalCheckMicros);
}

void SdlHost::Rest(int64_t until) {
  int64_t remaining = until - NowMicros();
  if (remaining <= 0) return;
  if (remaining >= 2000) {
    // Events wake the wait; the last millisecond is slept precisely below.
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>((remaining - 1000) / 1000))) Handle(event);
    return;
  }
  std::this_thread::sleep_until(Epoch + std::chrono::microseconds(until));
}

void SdlHost::Poll() {
  if (DisplayLost) return;
  EndIfSignalled();
  HandleEvents();
  if (Window.Shown()) Show(NowMicros(), kWaitForever);
}

void SdlHost::OnPortPoll() {
  int64_t now = NowMicros();
  if (now < NextPortService) return;
  NextPortService = now + kPortPollServiceMicros;
  Poll();
}

int64_t SdlHost::Show(int64_t now, int64_t deadline) {
  CaptureDisplayInputs(CurrentInputs, now);
  if (Redraw || !Window.Shown() || CurrentInputs.Bytes != ShownInputs.Bytes) {
    // One present per emulated frame at most, as the frame begins: a retrace wait has just
    // returned and the whole frame is there to present in.
    int64_t frame = FrameIndexAt(now);
    if (frame == LastPresentFrame && Window.Shown()) return FrameStartMicros(frame + 1);
    // A present that would end the wait late waits for the next one (a retrace wait returns on
    // time, and the fade's next step is shown instead), unless nothing was shown for long.
    bool late = deadline - now < PresentCost * 3 / 2 + 500;
    if (late && Window.Shown() && now - LastPresent < kLongestUnshownMicros) return kWaitForever;
    bool first = !Window.Shown();
    // A fade changes only the Dac: the picture's entries are mapped through it again.
    bool coloursOnly = !first && !Redraw && SameDisplayButDac(CurrentInputs, ShownInputs);
    if (!coloursOnly || !Window.PresentColours(now)) {
      RenderDisplay(Picture, now);
      Window.Present(Picture, Redraw);
    }
    std::swap(ShownInputs, CurrentInputs);
    Redraw = false;
    LastPresent = now;
    LastPresentFrame = frame;
    int64_t cost = NowMicros() - now;
    if (!first) PresentCost = (PresentCost * 7 + cost) / 8;  // the first also maps the window
    if (TraceFile) {
      // The process's processor time too, for what a fade costs (bench/window_fade.sh).
      timespec used{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
      Trace("present %lld %lld %lld\n", static_cast<long long>(now), static_cast<long long>(cost),
            static_cast<long long>(used.tv_sec) * 1000000 + used.tv_nsec / 1000);
    }
  }
  return NextDisplayChange(now);
}

void SdlHost::HandleEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
}

void SdlHost::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      Closed = true;
      Halt(0);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        Closed = true;
        Halt(0);
      }
      Redraw = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const HostKeyEvent key = ReadSdlKey(event.key);
      bool numLock = Pc.Bda[kBdaKeyboardFlags] & kNumLockFlag;
      Apply(event.type == SDL_KEYDOWN ? MapKeyDown(key, numLock, AltEntry)
                                      : MapKeyUp(key, AltEntry));
      break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      Redraw = true;
      break;
    default:
      break;
  }
}

void SdlHost::Apply(const WindowKey& key) {
  if (key.Type == WindowKey::Kind::None) return;
  Trace("key %d %02X %02X %d\n", TraceKind(key), key.Key.Character, key.Key.ScanCode,
        static_cast<int>(key.Key.Pad));
  if (key.Type == WindowKey::Kind::ToggleFullScreen) {
    Window.ToggleFullScreen();
    Redraw = true;
    return;
  }
  if (key.Type == WindowKey::Kind::Screenshot) {
    SaveWindowScreenshot();
    return;
  }
  DeliverKey(key.Key);
}

void SdlHost::SaveWindowScreenshot() {
  std::string path;
  if (SaveScreenshot(NowMicros(), path)) {
    Trace("screenshot %s\n", path.c_str());
  } else {
    std::fprintf(stderr, "lumivox: cannot write the screenshot %s\n", path.c_str());
  }
}

void SdlHost::HoldFinalScreen() {
  // Keys pressed before the end were the program's; the next one ends the hold.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
  Redraw = true;
  Trace("hold %lld\n", static_cast<long long>(NowMicros()));
  AltKeypadEntry entry;
  while (!EndSignalPending() && !DisplayLost) {
    int64_t now = NowMicros();
    int64_t next = Show(now, kWaitForever);
    int64_t wait = std::clamp<int64_t>(next - NowMicros(), 1000, kSignalCheckMicros);
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, static_cast<int>(wait / 1000))) continue;
    switch (event.type) {
      case SDL_QUIT:
        return;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
        Redraw = true;
        break;
      case SDL_KEYDOWN: {
        const HostKeyEvent key = ReadSdlKey(event.key);
        WindowKey mapped = MapKeyDown(key, false, entry);
        if (mapped.Type == WindowKey::Kind::ToggleFullScreen) {
          Window.ToggleFullScreen();
          Redraw = true;
        } else if (mapped.Type == WindowKey::Kind::Screenshot) {
          SaveWindowScreenshot();
        } else if (mapped.Type == WindowKey::Kind::Pc && !key.Repeat) {
          return;
        }
        break;
      }
      default:
        break;
    }
  }
}

void SdlHost::OnScreenComplete() {
  Trace("complete %lld\n", static_cast<long long>(NowMicros()));
}

void SdlHost::OnPrintScreen() {
  std::string path;
  if (!SaveScreenshot(NowMicros(), path)) {
    std::fprintf(stderr, "lumivox: cannot write the screenshot %s\n", path.c_str());
  }
}

void SdlHost::Finish(int exitCode) {
  if (Finished) return;
  Finished = true;
  Trace("finish %lld %d\n", static_cast<long long>(NowMicros()), exitCode);
  Audio.Close();
  WriteFinalScreen(stdout);
  std::fflush(stdout);
  // The exit code is decided; an end by a signal or by closing the window holds nothing.
  if (Window.Shown() && !DisplayLost && !Closed && exitCode < 128 && !EndSignalPending()) {
    HoldFinalScreen();
  }
  if (TraceFile) std::fclose(TraceFile);
  TraceFile = nullptr;
  if (!DisplayLost) {
    Window.Close();
    SDL_Quit();
  }
}

}  // namespace

std::unique_ptr<PcHost> CreateSdlHost(std::string& error) {
  auto host = std::make_unique<SdlHost>();
  if (!host->Start(error)) return nullptr;
  return host;
}

bool VideoDriverShows(const char* driver, const char* chosen) {
  if (!driver) return false;
  if (!SameName(driver, "offscreen") && !SameName(driver, "dummy")) return true;
  return chosen && SameName(driver, chosen);
}
