// The web program's entry (build-web/lumivox-web.js in the page, lumivox-node.js under node):
// reads the machine profile and runs the program on the host LUMIVOX_HOST names: "web" (the
// page's own host), "page-test" (the page's test mode: the headless host painting its dumps
// into the canvas) or, by default, the headless host, as the native program has it.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Program.h"
#include "host/common/HostStart.h"
#include "host/headless/HeadlessHost.h"
#include "host/web/PageTest.h"
#include "host/web/WebHost.h"
#include "platform/pc/Pc.h"
#include "platform/pc/System.h"

// Emscripten's standard streams always say they are terminals; the final screen takes its
// colours only where the process's own stream is one (node's), never in the page.
// clang-format off
EM_JS(int, StreamIsTerminal, (int fd), {
  return (typeof process == 'object' && process.versions && process.versions.node &&
          require('tty').isatty(fd)) ? 1 : 0;
});
// clang-format on
extern "C" int __wrap_isatty(int fd) {
  return StreamIsTerminal(fd);
}

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  MachineProfile profile;
  std::string error;
  if (!ReadMachineProfile(profile, error)) {
    std::fprintf(stderr, "lumivox: %s\n", error.c_str());
    return 2;
  }
  const char* chosen = std::getenv("LUMIVOX_HOST");
  std::string kind = chosen && *chosen ? chosen : "headless";
  std::unique_ptr<PcHost> host;
  if (kind == "web") {
    host = CreateWebHost();
  } else if (kind == "headless" || kind == "page-test") {
    auto headless = std::make_unique<HeadlessHost>();
    if (kind == "page-test") {
      headless->DumpWatcher = SnapshotPageCanvas;
      headless->EndWatcher = TellPageFinished;
    }
    if (!ConfigureHeadlessFromEnvironment(*headless, error)) {
      std::fprintf(stderr, "lumivox: %s\n", error.c_str());
      return 2;
    }
    host = std::move(headless);
  } else {
    std::fprintf(stderr, "lumivox: LUMIVOX_HOST must be web, page-test or headless\n");
    return 2;
  }
  if (!StartMachineOnHost(std::move(host), profile, error)) {
    std::fprintf(stderr, "lumivox: %s\n", error.c_str());
    return 2;
  }
  RunLumivox();
}
