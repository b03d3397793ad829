// The start-up checks and their messages.
#include "app/Checks.h"

#include "app/Catalog.h"
#include "console/TextConsole.h"
#include "machine/Classify.h"
#include "platform/Environment.h"
#include "platform/System.h"
#include "platform/TextFile.h"

// Decides at start-up whether the program may go on: a check either returns or prints its reason
// and ends the program through Halt. Unsuitable hardware ends with code 1, the usage text and a
// missing data file with 0. CheckRequiredFiles gets its answers from FileCanBeOpened, which opens
// a file and closes it at once.
bool FileCanBeOpened(const ShortString& name) {
  TextFile file;
  if (OpenTextFile(file, name) != 0) return false;
  CloseTextFile(file);
  return true;
}

bool UsageRequested() {
  if (ParamCount() == 0) return false;
  // Only the first parameter is examined, so a help switch after another option does not bring up
  // the usage text.
  ShortString p = ParamStr(1);
  // "--help" and "-h" are what a user of today types first; they get the usage text too.
  return View(p) == "?" || View(UpperCase(p)) == "/?" || View(p) == "--help" || View(p) == "-h";
}

void ShowUsage() {
  if (!UsageRequested()) return;
  ClearWindow();
  SetForeground(7);
  ConsoleWriteLine("Lumivox 1.o3");
  ConsoleWriteLine("Paramaters:");
  ConsoleWriteLine("/silent       Run Lumivox silently(no music)");
  Halt(0);
}

void CheckAdapter() {
  // Must run first: the tests below read MonoDisplay and AdapterType after it.
  ClassifyAdapter();
  // Tested before the adapter type, so a monochrome display is refused even on a type 6 adapter.
  if (MonoDisplay != 0) {
    ConsoleWriteLine(
        "You MUST have a color VGA monitor to run this.  Buy a real computer and try again");
    Halt(1);
  }
  // Cases 3 to 5 have no break and rely on Halt not returning; otherwise CGA would run on into the
  // EGA message. Types outside 3 to 6 pass without a message.
  switch (AdapterType) {
    case 3:
      ConsoleWriteLine("CGA?  This is 1995, bub.  This requires VGA!");
      Halt(1);
    case 4:
      ConsoleWriteLine("EGA?  This is 1995, bub.  This requires VGA!");
      Halt(1);
    case 5:
      ConsoleWriteLine("MCGA graphics are NOT supported.  Go get a VGA and try again!");
      Halt(1);
    case 6:
      ConsoleWriteLine("VGA graphics adapter detected");
      return;
    default:
      return;
  }
}

void CheckProcessor() {
  switch (ClassifyProcessor()) {
    case 0:
      ConsoleWriteLine("NEC V20 processor detected");
      ConsoleWriteLine("80286 or higher is required!!");
      Halt(1);
    case 1:
      ConsoleWriteLine("8088/8086 processor detected");
      ConsoleWriteLine("286 or higher is required!!");
      Halt(1);
    case 2:
      ConsoleWriteLine("186 processor detected");
      ConsoleWriteLine("286 or higher is required!!");
      Halt(1);
    case 3:
      ConsoleWriteLine("286 processor detected");
      ConsoleWriteLine("(performance guaranteed to suck)");
      return;
    case 4:
      ConsoleWriteLine("386 processor detected");
      return;
    // Every class other than 0 to 4 lands here and is reported as a 486.
    default:
      ConsoleWriteLine("486 processor detected");
      return;
  }
}

void CheckRequiredFiles() {
  struct Required {
    const char* Name;
    // Unused slots hold nullptr, which the printing loop skips.
    const char* Lines[3];
  };
  static const Required kRequired[] = {
      {"Vok.vkp",
       {"Vok.Vkp missing, Lumivox halted", "Unzip the distro file again and re-run Lumivox",
        nullptr}},
      {"Vok2.vkp",
       {"Vok2.Vkp missing, Lumivox halted", "Unzip the distro file again and re-run Lumivox",
        nullptr}},
      {"Vok.VKM",
       {"Vok.Vkm missing, Lumivox halted", "Unzip the distro file again and re-run Lumivox",
        nullptr}},
      {"Voksb10.drv",
       {"Soundblaster driver (voksb10.drv) missing", "Lumivox halted",
        "Unzip the distro files and re-run Lumivox"}}};
  // The table's order decides what is reported, since the first failure halts: with both Vok2.vkp
  // and Vok.VKM absent, only Vok2 is named. A file that exists but cannot be opened gets the same
  // message.
  for (const Required& r : kRequired) {
    if (FileCanBeOpened(MakeShortString(r.Name))) continue;
    ConsoleWriteLine("");
    for (const char* line : r.Lines) {
      if (line) ConsoleWriteLine(line);
    }
    Halt(0);
  }
}
