// AnsiOutput: the text channel whose device is the escape interpreter, and AnsiInput, the
// channel of the same device that delivers nothing.
#pragma once

#include <string_view>

void StartAnsiChannels();
void AnsiWrite(std::string_view text);
void AnsiWriteLine(std::string_view text);
