// The program's main sequence: preparation and checks, the opening picture, the scan, the
// menu loop and the closing sequence with its credits.
#include "app/Program.h"

#include "app/Catalog.h"
#include "app/Checks.h"
#include "app/Menu.h"
#include "app/NavigationKeys.h"
#include "app/ScreenLayout.h"
#include "console/AnsiOutput.h"
#include "console/TextConsole.h"
#include "gfx/Palette.h"
#include "gfx/Pcx.h"
#include "machine/CursorShape.h"
#include "machine/KeyboardGuard.h"
#include "music/Music.h"
#include "platform/System.h"

namespace {

// However the program ends after the guard is applied, Print Screen works again afterwards.
void RemovePrintScreenGuard() {
  SetPrintScreen(true);
}

void ShowPictureFor5Seconds(const char* name) {
  ShowPcx(MakeShortString(name));
  FadeIn();
  FlushKeyboard();
  Pause(5000);
  FlushKeyboard();
  FadeOut();
}

// The closing picture, the credits, the machine given back, the end.
[[noreturn]] void ClosingSequence() {
  FadeOut();
  BlackPalette();
  ShowPictureFor5Seconds("Vok2.VKP");
  FlushKeyboard();
  ResetTextMode(3);
  HideCursor();
  BlackPalette();
  UseStartupPalette();
  SetForeground(7);
  ConsoleWriteLine("Ansi/VGA by KORVA-Mi(ossa)");
  SetForeground(8);
  ConsoleWriteLine("Special thanks to Amos Tidewell for QuillCast");
  SetForeground(9);
  ConsoleWriteLine("Lumivox v1.o3  Coded by Mr. Dovan");
  FadeIn();
  FlushKeyboard();
  SetPrintScreen(true);
  SetNumLock(SavedNumLock);
  MusicShutdown();
  RestoreCursor();
  Halt(0);
}

}  // namespace

void RunLumivox() {
  StartConsole();
  StartAnsiChannels();
  ReadDacPalette();
  StartupPalette = TargetPalette;
  ShowUsage();
  SavedNumLock = NumLockOn();
  SetNumLock(false);
  SetPrintScreen(false);
  AddExitAction(RemovePrintScreenGuard);
  Console.StopOnBreak = false;
  ClearWindow();
  CheckAdapter();
  CheckProcessor();
  CheckRequiredFiles();
  MusicOn = MusicStartup();
  if (MusicOn) StartMusic();
  ShowPictureFor5Seconds("Vok.VKP");
  UseStartupPalette();
  HideCursor();
  FlushKeyboard();
  ResetTextMode(3);
  BlackPalette();
  UseStartupPalette();
  MoveCursor(30, 12);
  SetForeground(15);
  HideCursor();
  FlushKeyboard();
  ConsoleWriteLine("[Reading File Descriptions]");
  FadeIn();
  FlushKeyboard();
  ScanDescriptions();
  FlushKeyboard();
  FadeOut();
  ResetTextMode(3);
  HideCursor();
  MenuPosition = {1, kScreenLayout.MenuWindow.Rows(), 1};
  RunMenu();
  ClosingSequence();
}
