// The program's entry: reads the machine profile, chooses the host (LUMIVOX_HOST, or the
// window when a display is there and can be opened, the terminal when standard input and output
// are terminals, else headless), starts the emulated PC and runs the program on it. The window
// host comes from the SDL module, loaded only when the window is chosen.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Checks.h"
#include "app/Program.h"
#include "host/common/HostStart.h"
#include "host/common/PictureScaling.h"
#include "host/common/SdlModule.h"
#include "host/headless/HeadlessHost.h"
#include "host/terminal/TerminalHost.h"
#include "platform/pc/Pc.h"
#include "platform/pc/System.h"

namespace {

bool HostChosen() {
  const char* chosen = std::getenv("LUMIVOX_HOST");
  return chosen && *chosen;
}

std::string HostWithoutWindow() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? "terminal" : "headless";
}

std::string ChooseHost() {
  if (HostChosen()) return std::getenv("LUMIVOX_HOST");
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // The usage text is the final screen, on standard output whatever the host: no window (and
  // no SDL) for it.
  if (UsageRequested()) return HostWithoutWindow();
  if ((display && *display) || (wayland && *wayland)) return "sdl";
  return HostWithoutWindow();
}

}  // namespace

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  MachineProfile profile;
  std::string error;
  if (!ReadMachineProfile(profile, error)) {
    std::fprintf(stderr, "lumivox: %s\n", error.c_str());
    return 2;
  }
  // A setting of the window is checked whichever host runs, so that a mistyped one is never
  // passed over silently.
  PictureScaling scaling;
  if (!ParsePictureScaling(std::getenv("LUMIVOX_SCALE"), scaling)) {
    std::fprintf(stderr, "lumivox: LUMIVOX_SCALE must be sharp, smooth or pixel\n");
    return 2;
  }
  std::string kind = ChooseHost();
  std::unique_ptr<PcHost> host;
  if (kind == "sdl") {
    host = CreateWindowHost(error);
    // A display that cannot be opened is as good as none, unless the window was asked for.
    if (!host && !HostChosen()) kind = HostWithoutWindow();
  }
  if (kind == "terminal") {
    host = CreateTerminalHost(error);
  } else if (kind == "headless") {
    auto headless = std::make_unique<HeadlessHost>();
    if (!ConfigureHeadlessFromEnvironment(*headless, error)) {
      std::fprintf(stderr, "lumivox: %s\n", error.c_str());
      return 2;
    }
    host = std::move(headless);
  } else if (kind != "sdl") {
    std::fprintf(stderr, "lumivox: LUMIVOX_HOST must be headless, sdl or terminal\n");
    return 2;
  }
  if (!host) {
    std::fprintf(stderr, "lumivox: %s\n", error.c_str());
    return 2;
  }
  if (!StartMachineOnHost(std::move(host), profile, error)) {
    std::fprintf(stderr, "lumivox: %s\n", error.c_str());
    return 2;
  }
  RunLumivox();
}
