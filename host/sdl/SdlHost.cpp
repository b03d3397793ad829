// The window host (being built): until it is, asking for it says so.
#include "host/sdl/SdlHost.h"

std::unique_ptr<PcHost> CreateSdlHost(std::string& error) {
  error = "the window host is not built into this version; use LUMIVOX_HOST=headless";
  return nullptr;
}
