// The choice of host every native program entry makes, and the PC started on it.
#include "host/HostChoice.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/common/HostStart.h"
#include "host/common/PictureScaling.h"
#include "host/common/SdlModule.h"
#include "host/headless/HeadlessHost.h"
#include "host/terminal/TerminalHost.h"
#include "platform/pc/Pc.h"

namespace {

bool HostChosen() {
  const char* chosen = std::getenv("LUMIVOX_HOST");
  return chosen && *chosen;
}

std::string HostWithoutWindow() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? "terminal" : "headless";
}

std::string ChooseHost(bool noWindow) {
  if (HostChosen()) return std::getenv("LUMIVOX_HOST");
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (noWindow) return HostWithoutWindow();
  if ((display && *display) || (wayland && *wayland)) return "sdl";
  return HostWithoutWindow();
}

int Refuse(const char* program, const std::string& reason) {
  std::fprintf(stderr, "%s: %s\n", program, reason.c_str());
  return 2;
}

}  // namespace

int StartOnChosenHost(const char* program, bool noWindow) {
  MachineProfile profile;
  std::string error;
  if (!ReadMachineProfile(profile, error)) return Refuse(program, error);
  // A setting of the window is checked whichever host runs, so that a mistyped one is never
  // passed over silently.
  PictureScaling scaling;
  if (!ParsePictureScaling(std::getenv("LUMIVOX_SCALE"), scaling)) {
    return Refuse(program, "LUMIVOX_SCALE must be sharp, smooth or pixel");
  }
  std::string kind = ChooseHost(noWindow);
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
    if (!ConfigureHeadlessFromEnvironment(*headless, error)) return Refuse(program, error);
    host = std::move(headless);
  } else if (kind != "sdl") {
    return Refuse(program, "LUMIVOX_HOST must be headless, sdl or terminal");
  }
  if (!host) return Refuse(program, error);
  if (!StartMachineOnHost(std::move(host), profile, error)) return Refuse(program, error);
  return 0;
}
