// The terminal host: the emulated VGA drawn in the terminal itself.
#pragma once

#include <memory>
#include <string>

#include "platform/pc/Host.h"

// Null with a message when standard input and output are not a usable terminal.
std::unique_ptr<PcHost> CreateTerminalHost(std::string& error);
