// AnsiOutput (being built): for now the characters go out as plain console text.
#include "console/AnsiOutput.h"

#include "console/TextConsole.h"

void StartAnsiChannels() {}
void AnsiWrite(std::string_view text) {
  ConsoleWrite(text);
}
void AnsiWriteLine(std::string_view text) {
  ConsoleWriteLine(text);
}
