// The page's test mode: a canvas snapshot beside every dump, named as the dump is.
#include "host/web/PageTest.h"

#include <emscripten.h>

#include <cstdio>

#include "host/web/WebCanvas.h"
#include "platform/pc/Host.h"

namespace {

// clang-format off
EM_JS(void, TellPageSnapshot, (const char* name), { Module.page.snapshot(UTF8ToString(name)); });
// clang-format on

}  // namespace

void SnapshotPageCanvas(const char* name) {
  PaintCanvas(Host().NowMicros());
  TellPageSnapshot(name);
}

void TellPageFinished(int exitCode) {
  std::fflush(stdout);
  EM_ASM({ Module.page.finished($0); }, exitCode);
}
