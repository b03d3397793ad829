// The terminal host (being built): until it is, asking for it says so.
#include "host/terminal/TerminalHost.h"

std::unique_ptr<PcHost> CreateTerminalHost(std::string& error) {
  error = "the terminal host is not built into this version; use LUMIVOX_HOST=headless";
  return nullptr;
}
