// Background music (being built): for now the program runs silently.
#include "music/Music.h"

#include "app/Catalog.h"
#include "console/TextConsole.h"
#include "gfx/Palette.h"
#include "platform/Environment.h"

bool MusicOn = false;

bool MusicStartup() {
  ShortString first = ParamStr(1);
  for (int i = 0; i < first.Length; ++i) {
    if (first.Chars[i] >= 'a' && first.Chars[i] <= 'z') first.Chars[i] -= 32;
  }
  if (View(first) == "/SILENT") ConsoleWriteLine("Running silently");
  FadeOut();
  return false;
}

void StartMusic() {}
void MusicShutdown() {}
void ReportSoundFailure(const char* message) {
  ConsoleWriteLine(message);
}
