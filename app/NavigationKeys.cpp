// Reading the navigation keys through the console.
#include "app/NavigationKeys.h"

#include "console/TextConsole.h"
#include "machine/KeyboardGuard.h"

void FlushKeyboard() {
  while (KeyWaiting()) NextKey();
}

uint8_t ReadNavigationKey() {
  FlushKeyboard();
  if (NumLockOn()) SetNumLock(false);
  uint8_t key = NextKey();
  if (key == 0 && KeyWaiting()) key = NextKey();
  return key;
}
