// The program's entry: the host chosen and the emulated PC started on it (host/HostChoice.h),
// then the program run on it.
#include "app/Checks.h"
#include "app/Program.h"
#include "host/HostChoice.h"
#include "platform/pc/System.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  // The usage text is the final screen, on standard output whatever the host: no window (and
  // no SDL) for it.
  if (int refused = StartOnChosenHost("lumivox", UsageRequested())) return refused;
  RunLumivox();
}
