// The page's test host: a canvas snapshot beside every dump, named as the dump is.
#include "host/web/PageTestHost.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>

#include "host/web/WebCanvas.h"
#include "platform/pc/Pc.h"

namespace {

// clang-format off
EM_JS(void, TellPageSnapshot, (const char* name), { Module.page.snapshot(UTF8ToString(name)); });
// clang-format on

}  // namespace

void PageTestHost::Snapshot(const char* kind) {
  char name[64];
  if (std::strcmp(kind, "final") == 0) {
    std::snprintf(name, sizeof name, "final");
  } else {
    std::snprintf(name, sizeof name, "%04d-%s", ++Count, kind);
  }
  PaintCanvas(NowMicros());
  TellPageSnapshot(name);
}

void PageTestHost::WaitForKey() {
  // The headless host dumps when the wait finds no key once the keys due have arrived.
  Poll();
  if (KeyBufferEmpty()) Snapshot("key");
  HeadlessHost::WaitForKey();
}

void PageTestHost::OnScreenComplete() {
  Snapshot("fadein");
  HeadlessHost::OnScreenComplete();
}

void PageTestHost::OnPrintScreen() {
  Snapshot("prtsc");
  HeadlessHost::OnPrintScreen();
}

void PageTestHost::Finish(int exitCode) {
  if (!Finished) Snapshot("final");
  Finished = true;
  HeadlessHost::Finish(exitCode);
  std::fflush(stdout);
  EM_ASM({ Module.page.finished($0); }, exitCode);
}
