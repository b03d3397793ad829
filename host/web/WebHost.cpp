// The browser host's waits, keys, canvas and audio.
#include "host/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "host/common/FinalScreen.h"
#include "host/common/KeyEvents.h"
#include "host/common/WaitLoop.h"
#include "host/web/DomKeys.h"
#include "host/web/WebCanvas.h"
#include "platform/System.h"
#include "platform/pc/Audio.h"
#include "platform/pc/Pc.h"
#include "platform/pc/PcKey.h"
#include "platform/pc/Render.h"
#include "platform/pc/ScreenText.h"

namespace {

// Busy status-port loops and keyboard polls give the page a turn this often.
constexpr int64_t kYieldMicros = 10000;

// What ended a wait in the page.
enum WaitEnd { kTimeout = 0, kAnimationFrame = 1, kEvent = 2 };

// clang-format off
// Waits in the page: until ms milliseconds have passed (negative: no limit), a key event, or,
// when frame is set, the next animation frame. The program's stack is unwound meanwhile.
EM_ASYNC_JS(int, WaitInPage, (double ms, int frame), {
  return await Module.page.wait(ms, frame);
});
EM_JS(double, PageClockMillis, (), { return performance.now(); });
EM_JS(int, OpenPageAudio, (int rate), { return Module.page.openAudio(rate) ? 1 : 0; });
EM_JS(void, ClosePageAudio, (), { Module.page.closeAudio(); });
EM_JS(void, TellPageFinished, (int code), { Module.page.finished(code); });
EM_JS(void, TellPageKeyWait, (), { Module.page.keyWait(); });
// Whether the page is still fetching a file of this name, and the wait until it has it.
EM_JS(int, PageFileDue, (const char* name), { return Module.page.fileDue(UTF8ToString(name)) ? 1 : 0; });
EM_ASYNC_JS(void, AwaitPageFile, (const char* name), {
  await Module.page.awaitFile(UTF8ToString(name));
});
// clang-format on

std::deque<PcKey> PendingKeys;
AltKeypadEntry AltEntry;

class WebHost : public PcHost {
 public:
  int64_t NowMicros() override {
    return static_cast<int64_t>((PageClockMillis() - Epoch) * 1000.0);
  }
  void SleepUntil(int64_t micros) override { Run(micros, false); }
  void WaitForKey() override {
    if (KeyBufferEmpty()) TellPageKeyWait();
    Run(kWaitForever, true);
  }
  void Poll() override;
  void OnPortPoll() override { Poll(); }
  bool OpenAudio(int rate) override { return OpenPageAudio(rate) != 0; }
  void CloseAudio() override { ClosePageAudio(); }
  void AwaitFile(const char* name) override {
    if (PageFileDue(name)) AwaitPageFile(name);
  }
  void Finish(int exitCode) override;

 private:
  void Run(int64_t deadline, bool untilKey);
  void Present(int64_t now);
  bool Changed(int64_t now);

  double Epoch = PageClockMillis();
  DisplayInputs ShownInputs, CurrentInputs;
  bool Shown = false;
  int64_t LastPresentFrame = -1;
  int64_t LastYield = 0;
  bool Finished = false;
};

void TakeKeys() {
  while (!PendingKeys.empty()) {
    DeliverKey(PendingKeys.front());
    PendingKeys.pop_front();
  }
}

bool WebHost::Changed(int64_t now) {
  CaptureDisplayInputs(CurrentInputs, now);
  return !Shown || CurrentInputs.Bytes != ShownInputs.Bytes;
}

void WebHost::Present(int64_t now) {
  CaptureDisplayInputs(CurrentInputs, now);
  PaintDisplay(CurrentInputs, now);
  std::swap(ShownInputs, CurrentInputs);
  Shown = true;
  LastPresentFrame = FrameIndexAt(now);
}

void WebHost::Run(int64_t deadline, bool untilKey) {
  for (;;) {
    TakeKeys();
    if (untilKey && !KeyBufferEmpty()) return;
    int64_t now = NowMicros();
    if (!untilKey && now >= deadline) return;
    int64_t wake = untilKey ? kWaitForever : deadline;
    bool frame = false;
    if (Changed(now)) {
      // One present an emulated frame at most, at an animation frame of the page.
      int64_t index = FrameIndexAt(now);
      if (index == LastPresentFrame) {
        wake = std::min(wake, FrameStartMicros(index + 1));
      } else {
        frame = true;
      }
    } else {
      wake = std::min(wake, NextDisplayChange(now));
    }
    double ms = wake == kWaitForever ? -1.0 : static_cast<double>(wake - now) / 1000.0;
    int end = WaitInPage(ms, frame ? 1 : 0);
    LastYield = NowMicros();
    if (end == kAnimationFrame) Present(LastYield);
  }
}

void WebHost::Poll() {
  TakeKeys();
  int64_t now = NowMicros();
  if (now - LastYield < kYieldMicros) return;
  // A loop that only polls still lets the page run (and paints what it shows).
  int end = WaitInPage(0, 0);
  LastYield = NowMicros();
  if (end == kAnimationFrame) Present(LastYield);
  TakeKeys();
}

void WebHost::Finish(int exitCode) {
  if (Finished) return;
  Finished = true;
  // The last screen stays in the canvas; its text goes to the page as the final screen.
  PaintCanvas(NowMicros());
  WriteFinalScreen(stdout);
  std::fflush(stdout);
  TellPageFinished(exitCode);
}

}  // namespace

std::unique_ptr<PcHost> CreateWebHost() {
  return std::make_unique<WebHost>();
}

// What the page calls.
extern "C" {

// A key went down (down != 0) or up in the page.
EMSCRIPTEN_KEEPALIVE int WebKeyEvent(const char* code, const char* key, int modifiers, int repeat,
                                     int down) {
  HostKeyEvent event;
  if (!MapDomKey(code, key, modifiers, repeat != 0, event)) return 0;
  bool numLock = Pc.Bda[kBdaKeyboardFlags] & kNumLockFlag;
  WindowKey mapped = down ? MapKeyDown(event, numLock, AltEntry) : MapKeyUp(event, AltEntry);
  // Alt+Enter (the window's full-screen switch) is the browser's own here.
  if (mapped.Type != WindowKey::Kind::Pc) return 0;
  PendingKeys.push_back(mapped.Key);
  return 1;
}

// The mix for the page's audio: frames stereo 16-bit frames, valid until the next call.
EMSCRIPTEN_KEEPALIVE const int16_t* WebMixAudio(int frames) {
  static std::vector<int16_t> buffer;
  buffer.resize(static_cast<size_t>(std::max(frames, 0)) * 2);
  MixAudio(buffer.data(), frames);
  return buffer.data();
}

// The text screen in the dumps' format (header line, glyphs, attributes), for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* WebScreenText() {
  static std::string text;
  text = DumpHeaderLine(Host().NowMicros()) + (InTextMode() ? TextDump() : std::string());
  return text.c_str();
}
}
